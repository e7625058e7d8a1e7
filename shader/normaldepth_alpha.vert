// Normals and depth of cut-out surfaces: view-space normal and distance for the ambient-occlusion pass.
varying vec3 normal;
varying float depth;

void main() {
  vec4 eye = gl_ModelViewMatrix * gl_Vertex;
  normal = normalize(gl_NormalMatrix * gl_Normal);
  depth = -eye.z;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
