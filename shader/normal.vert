// View-space normals of lit objects for the deferred lights.
varying vec3 normal;

void main() {
  normal = normalize(gl_NormalMatrix * gl_Normal);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
