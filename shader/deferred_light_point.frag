// One point light: the view position is rebuilt from the scene depth, the normal read from the
// normal buffer; the light falls off to nothing at its radius.
uniform sampler2D normalTexture;
uniform sampler2D depthTexture;
uniform vec2 screen;
uniform mat4 ProjectionBiasInverse;
uniform vec3 lcolor;
uniform float power;
uniform float radius;
varying vec3 centre;

void main() {
  vec2 uv = gl_FragCoord.xy / screen;
  vec4 p = ProjectionBiasInverse * vec4(uv, texture2D(depthTexture, uv).r, 1.0);
  p /= p.w;
  vec3 n = texture2D(normalTexture, uv).xyz * 2.0 - 1.0;
  vec3 d = centre - p.xyz;
  float dist = length(d);
  float fall = clamp(1.0 - dist / radius, 0.0, 1.0);
  float light = max(dot(normalize(n), d / max(dist, 0.0001)), 0.0) * fall * fall * power;
  gl_FragColor = vec4(lcolor * light, 1.0);
}
