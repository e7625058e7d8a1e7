// The searchlight's beam on the screen: the light picture shimmering with noise.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform float timer;
uniform vec2 blur_offset;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float n = texture2D(noiseMap, uv * 2.0 + vec2(timer, timer * 0.7)).r;
  vec3 c = 0.5 * (texture2D(colorMap, uv + blur_offset).rgb + texture2D(colorMap, uv - blur_offset).rgb);
  gl_FragColor = vec4(c * (0.8 + 0.4 * n), 1.0);
}
