// Rain on the glass: the picture seen through drops that run down with the timer.
uniform sampler2D colorMap;
uniform float timer;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec2 cell = fract(uv * vec2(24.0, 12.0) + vec2(0.0, timer));
  float drop = smoothstep(0.25, 0.0, length(cell - 0.5));
  gl_FragColor = vec4(texture2D(colorMap, uv + (cell - 0.5) * drop * 0.02).rgb, 1.0);
}
