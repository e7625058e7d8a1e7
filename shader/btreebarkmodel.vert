// Tree trunk silhouettes: the tree's placement comes in "mat" (v * mat).
uniform mat4 mat;
uniform vec3 cam;
uniform float wind;
uniform float windstrength;
varying float camdist;

void main() {
  vec4 p = gl_Vertex * mat;
  // The trunk bends a little with the wind.
  float h = max(gl_Vertex.y, 0.0);
  p.x += sin(wind + p.z * 0.05) * windstrength * h * 0.02;
  camdist = distance(p.xz, cam.xz);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
