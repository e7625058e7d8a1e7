// Falling leaves: the leaf atlas, cut where clear.
uniform sampler2D leaftexture;

void main() {
  vec4 c = texture2D(leaftexture, gl_TexCoord[0].st);
  if (c.a < 0.4) discard;
  gl_FragColor = vec4(c.rgb * 0.8, c.a);
}
