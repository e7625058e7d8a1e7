// Far tree silhouettes: black where the atlas is opaque, beyond the near trees.
uniform sampler2D dtexture;
uniform float treelodalpha2;
uniform float sh;
varying float camdist;

void main() {
  if (texture2D(dtexture, gl_TexCoord[0].st).a < 0.5) discard;
  if (sh < 0.5 && camdist < treelodalpha2) discard;
  gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
