// Water drops running over the screen: the noise picture bends the view.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform float tscale;
uniform float timer;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec2 n = texture2D(noiseMap, uv * tscale + vec2(0.0, timer)).rg * 2.0 - 1.0;
  gl_FragColor = vec4(texture2D(colorMap, uv + n * 0.01).rgb, 1.0);
}
