// Tree foliage silhouettes: the tree's placement comes in "mat" (v * mat).
uniform mat4 mat;
uniform vec3 cam;
uniform float wind;
uniform float windstrength;
uniform vec2 windrot;
varying float camdist;

void main() {
  vec4 p = gl_Vertex * mat;
  // Foliage sways with the wind, more toward the top of the crown.
  float h = max(gl_Vertex.y, 0.0);
  p.xz += windrot * sin(wind + p.x * 0.1 + p.z * 0.07) * windstrength * h * 0.1;
  camdist = distance(p.xz, cam.xz);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
