// Particles: four equal vertices (x, y, z, size) a particle; the texture carries the corner signs
// and the offset inside the atlas tile, the colour the tile, the rotation and the alpha.
void main() {
  float r = gl_Color.b;
  vec2 c = gl_MultiTexCoord0.xy;
  vec2 corner = vec2(c.x * cos(r) - c.y * sin(r), c.x * sin(r) + c.y * cos(r));
  vec4 eye = gl_ModelViewMatrix * vec4(gl_Vertex.xyz, 1.0);
  eye.xy += corner * gl_Vertex.w;
  gl_TexCoord[0] = vec4(gl_Color.rg + gl_MultiTexCoord0.zw, 0.0, 1.0);
  gl_FrontColor = vec4(1.0, 1.0, 1.0, gl_Color.a);
  gl_Position = gl_ProjectionMatrix * eye;
}
