// Depth-aware anti-aliasing: where the depth jumps between neighbours the colour is
// averaged across the edge.
uniform sampler2D colorBuffer;
uniform sampler2D depthBuffer;
uniform float depthScale;
uniform vec2 rozm;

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
  gl_FragColor = vec4(mix(c, blur, edge * 0.6), 1.0);
}
