// The minimap: the map picture (unit 0) over its frame (unit 1).
uniform sampler2D rtexture;
uniform sampler2D btexture;

void main() {
  vec4 m = texture2D(rtexture, gl_TexCoord[0].st);
  vec4 b = texture2D(btexture, gl_TexCoord[0].st);
  gl_FragColor = vec4(mix(b.rgb, m.rgb, m.a), max(m.a, b.a) * gl_Color.a);
}
