// Near tree foliage: the tree's placement comes in "mat" (v * mat).
uniform mat4 mat;
uniform vec3 cam;
uniform float wind;
uniform float windstrength;
uniform vec2 windrot;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;
varying float camdist;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;

void main() {
  vec4 p = gl_Vertex * mat;
  // Foliage sways with the wind, more toward the top of the crown.
  float h = max(gl_Vertex.y, 0.0);
  p.xz += windrot * sin(wind + p.x * 0.1 + p.z * 0.07) * windstrength * h * 0.1;
  camdist = distance(p.xz, cam.xz);
  worldpos = p.xyz;
  normal = normalize((vec4(gl_Normal, 0.0) * mat).xyz);
  eyepos = gl_ModelViewMatrix * p;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  // Where the vertex lies in each cascade's map (texture matrices 2..5 take eye space).
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  // The passes' plane behind the eye is given in eye space: without a clip vertex a software
  // renderer compares it with the clip-space position and cuts away all but the nearest units.
  gl_ClipVertex = eyepos;
}
