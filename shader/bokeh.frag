// Lens blur by depth: the scene stays sharp up close and softens toward the distance, where the
// stored depth crowds toward 1 (the farther, the wider the ring of taps, at most two texels).
uniform sampler2D btexture;
uniform sampler2D dtexture;
uniform vec2 texel;
uniform float focalLength;
uniform float fstop;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float z = texture2D(dtexture, uv).r;
  float r = clamp((z - 0.995) * 100.0 * focalLength / fstop, 0.0, 2.0);
  vec3 c = texture2D(btexture, uv).rgb;
  c += texture2D(btexture, uv + vec2(r, 0.0) * texel).rgb;
  c += texture2D(btexture, uv - vec2(r, 0.0) * texel).rgb;
  c += texture2D(btexture, uv + vec2(0.0, r) * texel).rgb;
  c += texture2D(btexture, uv - vec2(0.0, r) * texel).rgb;
  gl_FragColor = vec4(c * 0.2, 1.0);
}
