// People: the pilot, actors and walkers: placed by the current modelview matrix.
varying vec3 normal;
varying vec4 eyepos;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;

void main() {
  eyepos = gl_ModelViewMatrix * gl_Vertex;
  normal = normalize(gl_NormalMatrix * gl_Normal);
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_FrontColor = gl_Color;
  // Where the vertex lies in each cascade's map (texture matrices 2..5 take eye space).
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  gl_Position = ftransform();
  gl_ClipVertex = eyepos;
}
