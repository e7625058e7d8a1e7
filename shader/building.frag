// Buildings: colour and normal maps, sun and sky light with cloud and cascaded shadows, lit
// windows at night (the colour map's alpha), wet walls in rain with the screen reflection, the
// searchlight and fog.
#extension GL_EXT_texture_array : enable
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture;
uniform sampler2D cShadowMap;
uniform sampler2D noise_texture;
uniform sampler2D wet_texture;
uniform sampler2D ref_texture;
uniform sampler2DArrayShadow shadowmaps;
uniform vec3 cascadescale[4];
uniform vec3 cascadeoffset[4];
uniform vec4 far_d;
uniform float shadowtexsize;
uniform float ShadowPower;
varying vec4 shadowc0;
uniform float specmin;
uniform vec2 resol;
uniform vec3 lpos;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
uniform float modyf2;
uniform float specularpower;
uniform float shadowsize;
uniform float shadowdistfade;
uniform vec3 specularcolor;
uniform float texscale;
uniform vec2 windxy;
uniform float shadowscale;
uniform float alphazero;
uniform float LightAtten;
uniform float raindens;
uniform float LightPower;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

// How far the map's depth runs across one texel on this surface, from the surface's own change
// across the screen: the filtered comparison reads the texels around the fragment, and where the
// sun grazes the surface their depths lie ahead of the fragment's own by more than the casters'
// polygon offset covers, so the surface would shadow itself in stripes. Capped where the sun runs
// almost along the surface, which is dark by its own light there.
float SlopeBias(vec3 dx, vec3 dy) {
  float det = dx.x * dy.y - dx.y * dy.x;
  vec2 dz = vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z);
  return min((abs(dz.x) + abs(dz.y)) * shadowtexsize / max(abs(det), 1e-30), 0.01);
}

// The sun's cascaded shadow: the first cascade whose far bound lies beyond the fragment, read with
// one lookup in that cascade's layer (a software renderer would pay for every branch of a choice
// between four maps); the fragment's place in cascade 0 is scaled and moved into the chosen one.
float CascadeShadow(vec4 eye) {
  vec4 inside = vec4(lessThan(vec4(gl_FragCoord.z), far_d));
  vec4 pick = inside * vec4(1.0, 1.0 - inside.x, (1.0 - inside.x) * (1.0 - inside.y),
                            (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z));
  vec3 scale = cascadescale[0] * pick.x + cascadescale[1] * pick.y + cascadescale[2] * pick.z + cascadescale[3] * pick.w;
  vec3 offset = cascadeoffset[0] * pick.x + cascadeoffset[1] * pick.y + cascadeoffset[2] * pick.z + cascadeoffset[3] * pick.w;
  vec3 p = shadowc0.xyz * scale + offset;
  float layer = dot(pick, vec4(0.0, 1.0, 2.0, 3.0));
  float bias = SlopeBias(dFdx(shadowc0.xyz) * scale, dFdy(shadowc0.xyz) * scale);
  float s = shadow2DArray(shadowmaps, vec4(p.xy, layer, p.z - bias)).r;
  s = mix(1.0, s, dot(pick, vec4(1.0)));
  float fade = clamp((shadowsize - length(eye.xyz)) / max(shadowdistfade, 0.001), 0.0, 1.0);
  return 1.0 - ShadowPower * fade * (1.0 - s);
}

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  vec4 base = texture2D(color_texture, gl_TexCoord[0].st);
  if (alphazero > 0.5 && base.a < 0.5) discard;
  base.rgb *= 0.9 + 0.2 * texture2D(noise_texture, worldpos.xz * 0.01).r;
  vec3 bump = texture2D(normal_texture, gl_TexCoord[0].st).xyz * 2.0 - 1.0;
  vec3 n = normalize(normal + 0.25 * bump);
  vec3 l = normalize(lpos - worldpos);
  float cloud = mix(1.0, texture2D(cShadowMap, worldpos.xz * texscale * 8.0 + windxy).r, shadowscale);
  float sh = CascadeShadow(eyepos) * cloud * LightAtten;
  vec3 en = normalize(gl_NormalMatrix * n);
  vec3 el = normalize(gl_NormalMatrix * l);
  vec3 v = normalize(-eyepos.xyz);
  float spec = pow(max(dot(reflect(-el, en), v), 0.0), 12.0) * specularpower;
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + max(dot(n, l), 0.0) * sunpower * 0.5 * sh * modyf);
  c += specularcolor * (spec + specmin * texture2D(env_texture, reflect(-v, en).xy * 0.5 + 0.5).r) * sh;
  // Windows light up as the night falls.
  c += base.rgb * (1.0 - base.a) * max(0.9 - modyf2, 0.0) * 2.0;
#ifndef DRY
  if (raindens > 0.0) {
    float wet = raindens * texture2D(wet_texture, gl_TexCoord[0].st * 4.0).r;
    c = mix(c, c * 0.6 + 0.4 * texture2D(ref_texture, gl_FragCoord.xy / resol).rgb, wet * 0.5);
  }
#endif
  if (LightPower > 0.0) {
    vec3 d = gl_LightSource[1].position.xyz - eyepos.xyz;
    c += base.rgb * min(LightPower / (1.0 + dot(d, d)), 2.0) * max(dot(en, normalize(d)), 0.0);
  }
  gl_FragColor = vec4(Fog(c, eyepos, modyf), 1.0);
}
