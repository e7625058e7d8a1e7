// Birds: the bird texture, cut where clear.
uniform sampler2D dtexture;

void main() {
  vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
  if (c.a < 0.5) discard;
  gl_FragColor = c;
}
