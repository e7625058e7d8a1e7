// Edge anti-aliasing: where the brightness changes sharply the pixel is blended with its
// neighbours across the edge.
uniform sampler2D tex0;
uniform vec2 rt_wh;
#ifdef AO_MAP
// Built with AO_MAP, the pass also lays the ambient occlusion over its result, saving the
// separate full-screen multiply.
uniform sampler2D aoMap;
#endif

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec2 px = 1.0 / rt_wh;
  vec3 c = texture2D(tex0, uv).rgb;
  vec3 l = texture2D(tex0, uv - vec2(px.x, 0.0)).rgb;
  vec3 r = texture2D(tex0, uv + vec2(px.x, 0.0)).rgb;
  vec3 d = texture2D(tex0, uv - vec2(0.0, px.y)).rgb;
  vec3 u = texture2D(tex0, uv + vec2(0.0, px.y)).rgb;
  vec3 w = vec3(0.3, 0.59, 0.11);
  float edge = abs(dot(l + r - 2.0 * c, w)) + abs(dot(u + d - 2.0 * c, w));
  vec3 result = mix(c, (l + r + u + d) * 0.25, clamp(edge * 2.0, 0.0, 0.5));
#ifdef AO_MAP
  result *= texture2D(aoMap, uv).r;
#endif
  gl_FragColor = vec4(result, 1.0);
}
