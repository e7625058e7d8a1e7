// Depth-aware anti-aliasing: where the depth jumps between neighbours the colour is
// averaged across the edge.
uniform sampler2D colorBuffer;
uniform sampler2D depthBuffer;
uniform float depthScale;
uniform vec2 rozm;
#ifdef AO_MAP
// Built with AO_MAP, the pass also lays the ambient occlusion over its result, saving the
// separate full-screen multiply.
uniform sampler2D aoMap;
#endif

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec2 px = 1.0 / rozm;
  float d = texture2D(depthBuffer, uv).r;
  float dx = abs(texture2D(depthBuffer, uv + vec2(px.x, 0.0)).r - d);
  float dy = abs(texture2D(depthBuffer, uv + vec2(0.0, px.y)).r - d);
  float edge = clamp((dx + dy) * 1000.0 * depthScale, 0.0, 1.0);
  vec3 c = texture2D(colorBuffer, uv).rgb;
  vec3 blur = 0.25 * (texture2D(colorBuffer, uv + vec2(px.x, 0.0)).rgb + texture2D(colorBuffer, uv - vec2(px.x, 0.0)).rgb
                    + texture2D(colorBuffer, uv + vec2(0.0, px.y)).rgb + texture2D(colorBuffer, uv - vec2(0.0, px.y)).rgb);
  vec3 result = mix(c, blur, edge * 0.6);
#ifdef AO_MAP
  result *= texture2D(aoMap, uv).r;
#endif
  gl_FragColor = vec4(result, 1.0);
}
