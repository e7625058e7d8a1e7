// Bloom blur, down: nine taps at the four offsets.
uniform sampler2D blurtexture;
uniform vec4 offset;
uniform float alpha;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = texture2D(blurtexture, uv).rgb * 0.2;
  c += (texture2D(blurtexture, uv + vec2(0.0, offset.x)).rgb + texture2D(blurtexture, uv - vec2(0.0, offset.x)).rgb) * 0.16;
  c += (texture2D(blurtexture, uv + vec2(0.0, offset.y)).rgb + texture2D(blurtexture, uv - vec2(0.0, offset.y)).rgb) * 0.12;
  c += (texture2D(blurtexture, uv + vec2(0.0, offset.z)).rgb + texture2D(blurtexture, uv - vec2(0.0, offset.z)).rgb) * 0.08;
  c += (texture2D(blurtexture, uv + vec2(0.0, offset.w)).rgb + texture2D(blurtexture, uv - vec2(0.0, offset.w)).rgb) * 0.04;
  gl_FragColor = vec4(c, alpha);
}
