// Buildings: the placement comes in "modelview" (v * modelview).
uniform mat4 modelview;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;

void main() {
  vec4 p = gl_Vertex * modelview;
  worldpos = p.xyz;
  normal = normalize((vec4(gl_Normal, 0.0) * modelview).xyz);
  eyepos = gl_ModelViewMatrix * p;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  // Where the vertex lies in each cascade's map (texture matrices 2..5 take eye space).
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
