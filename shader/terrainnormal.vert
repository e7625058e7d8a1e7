// View-space normals of the terrain for the deferred lights.
varying vec3 worldpos;
varying vec3 normal;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  normal = gl_Normal;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
