// Film grain: two noise pictures moving with the timer over the picture.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform sampler2D noiserMap;
uniform float timer;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float n = texture2D(noiseMap, uv * 3.0 + vec2(timer, 0.0)).r * texture2D(noiserMap, uv * 2.0 - vec2(0.0, timer)).r;
  gl_FragColor = vec4(texture2D(colorMap, uv).rgb * (0.85 + 0.3 * n), 1.0);
}
