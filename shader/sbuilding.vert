// Far buildings: the placement comes in "modelview" (v * modelview).
uniform mat4 modelview;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

void main() {
  vec4 p = gl_Vertex * modelview;
  worldpos = p.xyz;
  normal = normalize((vec4(gl_Normal, 0.0) * modelview).xyz);
  eyepos = gl_ModelViewMatrix * p;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
