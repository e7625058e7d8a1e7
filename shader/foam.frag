// Shore foam: the foam texture broken up by scrolling noise, lit by the daylight, fog. The strip
// carries nothing but the ground's height, so the foam gathers where that height crosses the sea
// level: it fades out a few units below it, over deeper water, and a little above it, where the
// ground covers the strip anyway. Over the open sea the fragments are dropped before any read.
uniform sampler2D colorMap;
uniform sampler2D noiseMap;
uniform float tersize;
uniform float timer;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
varying vec3 worldpos;
varying vec4 eyepos;

const float kSurfDepth = 6.0;   // ground this far below the sea level has no foam over it
const float kBeachRise = 3.0;   // nor ground this far above it

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  float h = worldpos.y;
  float shore = smoothstep(-kSurfDepth, 0.0, h) * (1.0 - smoothstep(0.0, kBeachRise, h));
  if (shore <= 0.0) discard;
  vec2 uv = worldpos.xz * tersize * 20.0;
  float foam = texture2D(colorMap, uv + vec2(timer * 0.01, 0.0)).r;
  float noise = texture2D(noiseMap, uv * 0.3 - vec2(0.0, timer * 0.005)).r;
  float a = clamp(foam * noise * 2.0, 0.0, 1.0) * shore;
  gl_FragColor = vec4(Fog(vec3(0.9) * (0.2 + 0.8 * modyf), eyepos, modyf), a);
}
