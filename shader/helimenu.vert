// The helicopter on the hangar monitor: placed by the current modelview matrix.
varying vec3 normal;
varying vec4 eyepos;

void main() {
  eyepos = gl_ModelViewMatrix * gl_Vertex;
  normal = normalize(gl_NormalMatrix * gl_Normal);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_FrontColor = gl_Color;
  gl_Position = ftransform();
  gl_ClipVertex = eyepos;
}
