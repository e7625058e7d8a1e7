// Lens blur by depth: the scene stays sharp up close and softens toward the distance, where the
// stored depth crowds toward 1 (the farther, the wider the ring of taps, at most one texel).
uniform sampler2D btexture;
uniform sampler2D dtexture;
uniform vec2 texel;
uniform float focalLength;
uniform float fstop;
#ifdef RAYS
// Built with RAYS, the pass also adds the god rays (unit 2) as their own additive pass would: the
// ray picture times an alpha that grows with the linearised depth ("dist"), nothing where that
// alpha fails the alpha test ("raysCut"), clamped once at the end as the blend would clamp.
uniform sampler2D raystexture;
uniform vec2 dist;
uniform float raysAlpha;
uniform float raysCut;
#endif

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float z = texture2D(dtexture, uv).r;
  // The ring of four taps r texels out (r at most one: the depth is at most 1 and the focus
  // uniforms keep 100 * 0.005 * focalLength / fstop within 1). A filtered tap that far out mixes
  // the pixel and its neighbour by 1 - r and r, so the ring is read at the texel centres and mixed
  // here: the pass then reads whole texels only, which the caller samples unfiltered.
  float r = clamp((z - 0.995) * 100.0 * focalLength / fstop, 0.0, 1.0);
  vec3 centre = texture2D(btexture, uv).rgb;
  vec3 ring = texture2D(btexture, uv + vec2(texel.x, 0.0)).rgb;
  ring += texture2D(btexture, uv - vec2(texel.x, 0.0)).rgb;
  ring += texture2D(btexture, uv + vec2(0.0, texel.y)).rgb;
  ring += texture2D(btexture, uv - vec2(0.0, texel.y)).rgb;
  vec3 c = (centre * (5.0 - 4.0 * r) + ring * r) * 0.2;
#ifdef RAYS
  float lin = dist.x * dist.y / (dist.y - z * (dist.y - dist.x));
  float a = raysAlpha * clamp(lin / dist.y * 4.0, 0.3, 1.0);
  c += texture2D(raystexture, uv).rgb * (a > raysCut ? a : 0.0);
#endif
  gl_FragColor = vec4(c, 1.0);
}
