// Buildings: the placement comes in "modelview" (v * modelview).
uniform mat4 modelview;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;
varying vec4 shadowc0;

void main() {
  vec4 p = gl_Vertex * modelview;
  worldpos = p.xyz;
  normal = normalize((vec4(gl_Normal, 0.0) * modelview).xyz);
  eyepos = gl_ModelViewMatrix * p;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  // Where the vertex lies in the first cascade's map (texture matrix 2 takes eye space); the
  // other cascades' places follow from it per axis.
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
