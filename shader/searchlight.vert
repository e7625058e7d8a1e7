// The searchlight's cone: its vertex colour fades toward the far end.
varying vec4 eyepos;

void main() {
  eyepos = gl_ModelViewMatrix * gl_Vertex;
  gl_FrontColor = gl_Color;
  gl_Position = ftransform();
}
