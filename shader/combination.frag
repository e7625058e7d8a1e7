// The scene darkened by its ambient occlusion.
uniform sampler2D AOMap;
uniform sampler2D ScreenRenderMap;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  gl_FragColor = vec4(texture2D(ScreenRenderMap, uv).rgb * texture2D(AOMap, uv).r, 1.0);
}
