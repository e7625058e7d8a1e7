// Low-detail terrain for the water reflection and refraction: map colour, rock on slopes with its
// normal map, the dirt normal map on gentle slopes, tiled detail, sun and sky light and fog; cut at
// the water line for the pass it serves.
uniform sampler2D NormalMap;
uniform sampler2D ColorMap;
uniform sampler2D RockMap;
uniform sampler2D DirtNMap;
uniform sampler2D RockNMap;
uniform sampler2D DetailMap;
uniform float texscale;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform vec3 lpos;
uniform float poziom;
uniform float modyf;
uniform float texturescale;
uniform float landcut;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  // The reflection passes (level 2) keep what is above the sea, the refraction pass what is below.
  if (poziom > 1.0 && worldpos.y < poziom - 2.0) discard;
  if (poziom <= 1.0 && worldpos.y > landcut) discard;
  vec2 mapuv = worldpos.xz * texscale;
  vec3 n = normalize(normal + 0.5 * (texture2D(NormalMap, mapuv).xzy * 2.0 - 1.0));
  vec3 base = texture2D(ColorMap, mapuv).rgb;
  vec2 tileuv = mapuv * 1000.0 * texturescale;
  float rock = clamp((0.85 - n.y) * 4.0, 0.0, 1.0);
  float dirt = clamp((0.97 - n.y) * 12.0, 0.0, 1.0) * (1.0 - rock);
  base = mix(base, texture2D(RockMap, tileuv).rgb, rock);
  vec3 bend = (texture2D(RockNMap, tileuv).xzy * 2.0 - 1.0) * rock + (texture2D(DirtNMap, tileuv).xzy * 2.0 - 1.0) * dirt;
  n = normalize(n + bend * vec3(1.0, 0.0, 1.0));
  base *= texture2D(DetailMap, mapuv * 8000.0 * texturescale).rgb * 2.0;
  vec3 l = normalize(lpos - worldpos);
  vec3 c = base * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + max(dot(n, l), 0.0) * sunpower * 0.5 * modyf);
  gl_FragColor = vec4(Fog(c, eyepos, modyf), 1.0);
}
