// Building silhouettes: black, cut where the colour map is clear.
uniform sampler2D color_texture;
uniform float alphazero;

void main() {
  if (alphazero > 0.5 && texture2D(color_texture, gl_TexCoord[0].st).a < 0.5) discard;
  gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
