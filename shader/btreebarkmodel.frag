// Tree trunk silhouettes for the god-ray occlusion and the shadow casters: black, cut where the colour map is clear
// and beyond the pass's distance.
uniform sampler2D color_texture;
uniform vec2 alpha;
uniform float treelodalpha1;
varying float camdist;

void main() {
  float a = texture2D(color_texture, gl_TexCoord[0].st).a;
  if (a < 0.5 + alpha.y || camdist > max(alpha.x, treelodalpha1 + 10.0)) discard;
  gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
