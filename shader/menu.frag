// The hangar's grading: a soft copy of the picture, brightened by brt, laid over it by strength
// (a gentle glow that keeps the paint's colours), then desaturated by strengthdes, given contrast
// along an S-curve by con (0 none, 1 full) and noise.
uniform sampler2D BTexture;
uniform float brt;
uniform float strength;
uniform float strengthdes;
uniform float con;
uniform float noise;
uniform vec2 ran;
uniform vec2 toffset[24];

vec3 Soft(sampler2D t, vec2 uv) {
  vec3 c = vec3(0.0);
  c += texture2D(t, uv + toffset[0]).rgb + texture2D(t, uv + toffset[1]).rgb + texture2D(t, uv + toffset[2]).rgb;
  c += texture2D(t, uv + toffset[5]).rgb + texture2D(t, uv + toffset[6]).rgb + texture2D(t, uv + toffset[7]).rgb;
  c += texture2D(t, uv + toffset[10]).rgb + texture2D(t, uv + toffset[11]).rgb + texture2D(t, uv + toffset[12]).rgb;
  return c / 9.0;
}

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = clamp(mix(texture2D(BTexture, uv).rgb, Soft(BTexture, uv) * brt, strength), 0.0, 1.0);
  float grey = dot(c, vec3(0.3, 0.59, 0.11));
  c = mix(c, vec3(grey), strengthdes);
  c = mix(c, c * c * (3.0 - 2.0 * c), con);
  float n = fract(sin(dot(uv + ran, vec2(12.9898, 78.233))) * 43758.5453);
  gl_FragColor = vec4(c + (n - 0.5) * noise, 1.0);
}
