// Building silhouettes: black, cut where the colour map is clear. Built with SOLID for models
// whose map is never cut: no lookup and no discard, so the depth test can come first.
uniform sampler2D color_texture;
uniform float alphazero;

void main() {
#ifndef SOLID
  if (alphazero > 0.5 && texture2D(color_texture, gl_TexCoord[0].st).a < 0.5) discard;
#endif
  gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
