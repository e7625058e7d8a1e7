// Terrain: the map's normal map over the whole map; grass and bare ground in patches of a few
// hundred units (so the land far off is not one flat colour), dirt on gentle slopes, rock on steep
// ones, sand near the sea, roads; near the camera the detail, dirt and rock
// normal maps roughen the light. Sun and sky light, cloud shadows, cascaded sun shadows, the
// searchlight and fog (built also with NO_SEARCHLIGHT for the frames without it: the renderer
// would work out the light's cone for every fragment, lit or not; and with FAR_GROUND, below).
// A software renderer runs both sides of a branch, so every layer is read once in straight code
// (and never at the vertices: its vertex stage runs on one thread). Maps read at the same place
// share a texture, one read for two: the map's normal map holds the road map in its alpha, and the
// dirt normal map's blue and alpha hold the rock normal map's red and green.
#extension GL_EXT_texture_array : enable
uniform sampler2D NormalMap;
uniform sampler2D ColorMap;
uniform sampler2D SandMap;
uniform sampler2D RockMap;
uniform sampler2D DirtMap;
uniform sampler2D DirtNMap;
uniform sampler2D DetailMap;
uniform sampler2D GroundMap;
uniform sampler2D cShadowMap;
uniform sampler2D SDetailMap;
uniform sampler2D NDetailMap;
uniform sampler2DArrayShadow shadowmaps;
uniform float texscale;
uniform float detailsize;
uniform float LightAtten;
uniform float texturescale;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform vec3 lpos;
uniform float modyf;
uniform float ShadowPower;
varying vec4 shadowc0;
uniform vec3 cascadescale[4];
uniform vec3 cascadeoffset[4];
uniform float shadowsize;
uniform float shadowbias;
uniform float shadowdistfade;
uniform vec4 far_d;
uniform float shadowtexsize;
uniform vec2 windxy;
uniform float shadowscale;
uniform float LightPower;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

// The sun's shadow: the first cascade whose far bound lies beyond the fragment, read with one
// lookup in that cascade's layer (a software renderer would pay for every branch of a choice
// between four maps). The fragment's place in cascade 0 is scaled and moved into the chosen
// cascade, so one position is carried instead of four. Beyond the last cascade nothing is in shadow.
float CascadeShadow(float dist) {
  vec4 inside = vec4(lessThan(vec4(gl_FragCoord.z), far_d));
  vec4 pick = inside * vec4(1.0, 1.0 - inside.x, (1.0 - inside.x) * (1.0 - inside.y),
                            (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z));
  vec3 scale = cascadescale[0] * pick.x + cascadescale[1] * pick.y + cascadescale[2] * pick.z + cascadescale[3] * pick.w;
  vec3 offset = cascadeoffset[0] * pick.x + cascadeoffset[1] * pick.y + cascadeoffset[2] * pick.z + cascadeoffset[3] * pick.w;
  vec3 p = shadowc0.xyz * scale + offset;
  vec3 o = vec3(shadowtexsize * 0.5, shadowtexsize * 0.5, -shadowbias);
  float layer = dot(pick, vec4(0.0, 1.0, 2.0, 3.0));
  float s = shadow2DArray(shadowmaps, vec4(p.xy + o.xy, layer, p.z + o.z)).r;
  s = mix(1.0, s, dot(pick, vec4(1.0)));
  float fade = clamp((shadowsize - dist) / max(shadowdistfade, 0.001), 0.0, 1.0);
  return 1.0 - ShadowPower * fade * (1.0 - s);
}

// A tangent-space normal map's bend, turned into the ground's frame (y up).
vec3 Bend(vec4 t) { return (t.xzy * 2.0 - 1.0) * vec3(1.0, 0.0, 1.0); }

void main() {
  vec2 mapuv = worldpos.xz * texscale;
  vec2 tileuv = worldpos.xz * (texscale * detailsize * texturescale);
  float dist = length(eyepos.xyz);
  vec4 map = texture2D(NormalMap, mapuv);
  vec3 n = normalize(normal + 0.5 * (map.xzy * 2.0 - 1.0));
  float rock = clamp((0.85 - n.y) * 4.0, 0.0, 1.0);
  float dirt = clamp((0.97 - n.y) * 12.0, 0.0, 1.0) * (1.0 - rock);
  float sand = 1.0 - clamp(worldpos.y * 0.25 - 1.0, 0.0, 1.0);

  // Bare ground in patches: the grey detail picture stretched over a few hundred units.
  float ground = smoothstep(0.49, 0.56, texture2D(SDetailMap, mapuv * 4.0).r);
  vec3 base = mix(texture2D(ColorMap, tileuv * 0.25).rgb, texture2D(GroundMap, tileuv * 0.5).rgb, ground);
  base = mix(base, texture2D(DirtMap, tileuv * 0.5).rgb, dirt);
  base = mix(base, texture2D(RockMap, tileuv * 0.5).rgb, rock);
  base = mix(base, texture2D(SandMap, tileuv).rgb, sand);
  base = mix(base, vec3(0.35, 0.33, 0.3), map.a);
  base *= 0.85 + 0.15 * ground;

  // Close by, the fine normal maps roughen the light: detail everywhere, dirt and rock where
  // they lie; they fade out by 250 units. Built with FAR_GROUND for the ground that lies wholly
  // beyond that: their bend is multiplied by 0 there, so leaving out their three reads changes
  // no bit of the result.
#ifndef FAR_GROUND
  vec3 bend = Bend(texture2D(DetailMap, tileuv * 4.0)) * 0.5 + Bend(texture2D(NDetailMap, tileuv * 16.0)) * 0.3;
  vec4 dirtrock = texture2D(DirtNMap, tileuv * 0.5);
  bend += Bend(dirtrock) * dirt + Bend(dirtrock.zwxy) * rock;
  n = normalize(n + bend * clamp(1.0 - dist * 0.004, 0.0, 1.0));
#else
  n = normalize(n);
#endif

  vec3 l = normalize(lpos - worldpos);
  float cloud = mix(1.0, texture2D(cShadowMap, worldpos.xz * texscale * 8.0 + windxy).r, shadowscale);
  float sun = max(dot(n, l), 0.0) * sunpower * 0.5 * cloud * CascadeShadow(dist) * LightAtten;
  vec3 sky = vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) * (0.6 + 0.4 * n.y);
  vec3 spot = vec3(0.0);
#ifndef NO_SEARCHLIGHT
  if (LightPower > 0.0) {
    vec3 d = gl_LightSource[1].position.xyz - eyepos.xyz;
    float k = dot(normalize(-d), normalize(gl_LightSource[1].spotDirection));
    spot = vec3(LightPower * smoothstep(0.9, 0.97, k) / (1.0 + dot(d, d)));
  }
#endif
  vec3 c = base * (sky + vec3(sun) * vec3(1.0, 0.96, 0.9) * modyf + min(spot, vec3(2.0)));
  float fog = 1.0 - exp(-dist * fogscale * 0.0004);
  gl_FragColor = vec4(mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * modyf), fog), 1.0);
}
