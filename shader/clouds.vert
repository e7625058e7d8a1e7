// Billboard clouds: the clump's place in texture p, texture q and vertex z, the cloud's offset in
// the colour, the half size with the horizontal corner sign in vertex x, the vertical corner sign
// in texture t.
varying vec3 worldpos;

void main() {
  vec3 centre = vec3(gl_MultiTexCoord0.p, gl_MultiTexCoord0.q, gl_Vertex.z) + gl_Color.rgb;
  float size = abs(gl_Vertex.x);
  vec2 corner = vec2(sign(gl_Vertex.x), gl_MultiTexCoord0.t < 0.0 ? -1.0 : 1.0);
  vec4 eye = gl_ModelViewMatrix * vec4(centre, 1.0);
  eye.xy += corner * size;
  worldpos = centre;
  gl_TexCoord[0] = vec4(gl_MultiTexCoord0.s, corner.y * 0.5 + 0.5, 0.0, 1.0);
  gl_Position = gl_ProjectionMatrix * eye;
}
