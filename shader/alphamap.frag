// A picture whose red channel is its alpha.
uniform sampler2D dtexture;

void main() {
  vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
  gl_FragColor = vec4(gl_Color.rgb, c.r * gl_Color.a);
}
