// Grass blades: the vegetation atlas tinted by the map's grass colour, none on roads, sun light
// with cloud and cascaded shadows; they thin out with distance.
uniform sampler2D grasstexture;
uniform sampler2D ColorMap;
uniform sampler2D RoadMap;
uniform sampler2D cShadowMap;
uniform sampler2DShadow tex0;
uniform sampler2DShadow tex1;
uniform sampler2DShadow tex2;
uniform sampler2DShadow tex3;
uniform vec4 far_d;
uniform float shadowtexsize;
uniform float ShadowPower;
uniform float acut;
uniform float tersize;
uniform float texturescale;
uniform float sunpower;
uniform vec2 winds;
uniform float shadowscale;
varying vec3 worldpos;
varying vec3 eyepos;
varying vec2 bladeuv;

// The sun's cascaded shadow: the cascade is chosen by the fragment's window depth; texture
// matrices 2..5 take eye space into each cascade's map.
float CascadeShadow(vec4 eye) {
  float z = gl_FragCoord.z;
  vec4 p = vec4(0.0);
  float s = 1.0;
  vec2 o = vec2(shadowtexsize * 0.5);
  if (z < far_d.x) { p = gl_TextureMatrix[2] * eye; s = shadow2D(tex0, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.y) { p = gl_TextureMatrix[3] * eye; s = shadow2D(tex1, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.z) { p = gl_TextureMatrix[4] * eye; s = shadow2D(tex2, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.w) { p = gl_TextureMatrix[5] * eye; s = shadow2D(tex3, vec3(p.xy + o, p.z)).r; }
  return 1.0 - ShadowPower * (1.0 - s);
}

void main() {
  vec4 blade = texture2D(grasstexture, bladeuv);
  float far = clamp(length(eyepos) * 0.01, 0.0, 1.0);
  if (blade.a < acut + far * 0.4) discard;
  vec2 mapuv = worldpos.xz * tersize;
  if (texture2D(RoadMap, mapuv).r > 0.5) discard;
  vec3 tint = texture2D(ColorMap, mapuv * texturescale).rgb;
  float cloud = mix(1.0, texture2D(cShadowMap, mapuv * 8.0 + winds).r, shadowscale);
  float light = 0.6 + sunpower * cloud * CascadeShadow(vec4(eyepos, 1.0)) * (0.4 + 0.6 * bladeuv.t);
  gl_FragColor = vec4(blade.rgb * tint * 2.0 * light, 1.0);
}
