// The instruments' round mask: both textures are screen-size pictures read at the
// fragment's screen position; the mask's red channel becomes the alpha.
uniform sampler2D dtexture;
uniform sampler2D btexture;
uniform vec2 screenwh;

void main() {
  vec2 uv = gl_FragCoord.xy / screenwh;
  gl_FragColor = vec4(texture2D(dtexture, uv).rgb, texture2D(btexture, uv).r);
}
