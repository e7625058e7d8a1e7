// Far grass: one triangle a blade, its corners told apart by the signs of the packed vertex;
// the blade turns to face the camera (texture matrix 4 holds the camera yaw). The vertex stage
// runs on one thread of a software renderer, so it hands on only what the fragments cannot make
// themselves: the cascade coordinates are taken per fragment from the eye position.
varying vec3 worldpos;
varying vec3 eyepos;
varying vec2 bladeuv;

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
  eyepos = (gl_ModelViewMatrix * p).xyz;
  bladeuv = vec2(abs(gl_Vertex.w), tip);
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
