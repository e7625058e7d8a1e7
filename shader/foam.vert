// Shore foam: a world-space strip at the ground's height; the fragment program reads the foam
// amount from that height.
varying vec3 worldpos;
varying vec4 eyepos;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  eyepos = gl_ModelViewMatrix * p;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
