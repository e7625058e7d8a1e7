// Joint flares: the corner (already scaled) in the vertex x and y, the place in vertex z, vertex w
// and texture p; the texture s is u, t the camera distance with the corner's sign, q the rotation;
// the normal carries the centre's screen position and depth.
varying vec3 centre;

void main() {
  float r = gl_MultiTexCoord0.q;
  vec2 c = gl_Vertex.xy;
  vec2 corner = vec2(c.x * cos(r) - c.y * sin(r), c.x * sin(r) + c.y * cos(r));
  vec4 eye = gl_ModelViewMatrix * vec4(gl_Vertex.z, gl_Vertex.w, gl_MultiTexCoord0.p, 1.0);
  eye.xy += corner;
  centre = gl_Normal;
  gl_TexCoord[0] = vec4(gl_MultiTexCoord0.s, gl_MultiTexCoord0.t < 0.0 ? 0.0 : 1.0, abs(gl_MultiTexCoord0.t), 1.0);
  gl_FrontColor = gl_Color;
  gl_Position = gl_ProjectionMatrix * eye;
}
