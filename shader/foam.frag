// Shore foam: the foam texture broken up by scrolling noise, lit by the daylight, fog.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform float tersize;
uniform float timer;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
varying vec3 worldpos;
varying vec4 eyepos;

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  vec2 uv = worldpos.xz * tersize * 20.0;
  float foam = texture2D(colorMap, uv + vec2(timer * 0.01, 0.0)).r;
  float noise = texture2D(noiseMap, uv * 0.3 - vec2(0.0, timer * 0.005)).r;
  float a = clamp(foam * noise * 2.0, 0.0, 1.0) * gl_Color.a;
  gl_FragColor = vec4(Fog(vec3(0.9) * (0.2 + 0.8 * modyf), eyepos, modyf), a);
}
