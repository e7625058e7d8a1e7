// Debug view of the shadow maps: the quad is given in screen coordinates.
void main() {
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
}
