// Terrain: world-space vertices (w carries the border flag), per-vertex normals.
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  normal = gl_Normal;
  eyepos = gl_ModelViewMatrix * p;
  // Where the vertex lies in each cascade's map (texture matrices 2..5 take eye space).
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
