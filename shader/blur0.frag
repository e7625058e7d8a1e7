// Small blur: five taps along the offset.
uniform sampler2D blurtexture;
uniform vec2 offset;
uniform float alpha;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = texture2D(blurtexture, uv).rgb * 0.4;
  c += (texture2D(blurtexture, uv + offset).rgb + texture2D(blurtexture, uv - offset).rgb) * 0.2;
  c += (texture2D(blurtexture, uv + 2.0 * offset).rgb + texture2D(blurtexture, uv - 2.0 * offset).rgb) * 0.1;
  gl_FragColor = vec4(c, alpha);
}
