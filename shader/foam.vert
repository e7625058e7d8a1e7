// Shore foam: a world-space strip along the coast; the vertex colour's alpha is the foam amount.
varying vec3 worldpos;
varying vec4 eyepos;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  eyepos = gl_ModelViewMatrix * p;
  gl_FrontColor = gl_Color;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
