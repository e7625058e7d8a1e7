// Far grass: one triangle a blade, its corners told apart by the signs of the packed vertex;
// the blade turns to face the camera (texture matrix 4 holds the camera yaw).
varying vec3 worldpos;
varying vec4 eyepos;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;

void main() {
  // Tip: positive y; left foot: negative x; right foot: the rest.
  float tip = gl_Vertex.y > 0.0 && gl_Vertex.x > 0.0 ? 1.0 : 0.0;
  float left = gl_Vertex.x < 0.0 ? 1.0 : 0.0;
  float side = tip > 0.5 ? 0.0 : (left > 0.5 ? -1.0 : 1.0);
  vec3 across = (gl_TextureMatrix[4] * vec4(1.0, 0.0, 0.0, 0.0)).xyz;
  vec4 p = vec4(abs(gl_Vertex.xyz), 1.0);
  p.xyz += across * side * 0.18;
  p.y += tip * 0.55 - (tip > 0.5 ? 1.0 : 0.0);
  worldpos = p.xyz;
  eyepos = gl_ModelViewMatrix * p;
  gl_TexCoord[0] = vec4(abs(gl_Vertex.w), tip, 0.0, 1.0);
  // Where the vertex lies in each cascade's map (texture matrices 2..5 take eye space).
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
