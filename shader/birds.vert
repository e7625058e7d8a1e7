// Birds: four equal vertices (x, y, z, heading) a bird; the colour carries the corner's offset,
// two corners move with the wing beat.
void main() {
  float a = gl_Vertex.w;
  vec3 o = gl_Color.rgb;
  vec3 p = gl_Vertex.xyz + vec3(o.x * cos(a) + o.z * sin(a), o.y, -o.x * sin(a) + o.z * cos(a));
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = gl_ModelViewProjectionMatrix * vec4(p, 1.0);
}
