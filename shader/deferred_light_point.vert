// One point light's volume (a sphere placed and scaled by the modelview); the light's centre in
// view space goes to the fragments.
varying vec3 centre;

void main() {
  centre = (gl_ModelViewMatrix * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
  gl_Position = ftransform();
}
