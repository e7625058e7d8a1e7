// Terrain: world-space vertices (w carries the border flag), per-vertex normals.
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;
varying vec4 shadowc0;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  normal = gl_Normal;
  eyepos = gl_ModelViewMatrix * p;
  // Where the vertex lies in the first cascade's map (texture matrix 2 takes eye space); the
  // other cascades' places follow from it per axis.
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
