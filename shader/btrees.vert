// Far tree billboards for the god-ray occlusion and the shadow casters.
uniform float wind;
uniform vec3 cam;
uniform float treelodalpha2;
uniform float sh;
varying float camdist;

void main() {
  // A vertex is (x, y, z, facing); the texture triple is (u, half width, sun angle). The width's
  // sign tells the foot (+) from the top (-); u lies just inside its atlas column (0.01 from the
  // left edge, 0.24 toward the right), so its place within the column tells the side.
  float side = fract(gl_MultiTexCoord0.x * 4.0) < 0.5 ? -1.0 : 1.0;
  // The facing arrives as the bearing from the tree to the camera (radians) less 180: added
  // back, the quad spreads across that bearing and winds counter-clockwise toward the camera.
  float f = gl_Vertex.w + 180.0;
  vec3 across = vec3(cos(f), 0.0, -sin(f));
  vec4 p = vec4(gl_Vertex.xyz + across * side * abs(gl_MultiTexCoord0.y), 1.0);
  float top = gl_MultiTexCoord0.y < 0.0 ? 1.0 : 0.0;
  p.xz += vec2(sin(wind + p.x * 0.05), cos(wind + p.z * 0.05)) * top * 0.15;
  // The atlas holds its pictures top row first: the foot reads the last row.
  gl_TexCoord[0] = vec4(gl_MultiTexCoord0.x, 1.0 - top, gl_MultiTexCoord0.z, 1.0);
  camdist = distance(p.xz, cam.xz);
  gl_Position = gl_ModelViewProjectionMatrix * p;
  // Outside the shadow pass the near trees are left out: a quad that lies wholly among them
  // goes behind the far plane instead of being shaded and discarded.
  if (sh < 0.5 && distance(gl_Vertex.xz, cam.xz) + abs(gl_MultiTexCoord0.y) + 0.25 < treelodalpha2)
    gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
}
