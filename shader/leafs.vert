// Falling leaves: the leaf's place rides in the packed data (x in p, y in q, z in w), its two
// spin angles in the vertex z and the texture t; corners are the vertex x and y.
void main() {
  vec2 corner = gl_Vertex.xy;
  float a = gl_Vertex.z;
  float b = abs(gl_MultiTexCoord0.y);
  vec3 o = vec3(corner.x * cos(a) - corner.y * sin(a), corner.x * sin(a) + corner.y * cos(a), 0.0);
  o = vec3(o.x, o.y * cos(b), o.y * sin(b));
  vec4 p = vec4(gl_MultiTexCoord0.z + o.x, gl_MultiTexCoord0.w + o.y, gl_Vertex.w + o.z, 1.0);
  gl_TexCoord[0] = vec4(gl_MultiTexCoord0.x, gl_MultiTexCoord0.y < 0.0 ? 0.0 : 1.0, 0.0, 1.0);
  gl_FrontColor = gl_Color;
  gl_Position = gl_ModelViewProjectionMatrix * p;
}
