// Low-detail terrain (water reflection and refraction): world-space vertices (w carries the border flag), per-vertex normals.
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  normal = gl_Normal;
  eyepos = gl_ModelViewMatrix * p;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
