// Helicopters and the extra aircraft: painted body with environment gloss and the normal map's
// relief (its bend across the screen against the sun's, so panel lines and rivets catch the
// light on one side), glass (the colour map's clear parts) reflecting the sky through the glass
// picture, with the drop normal map bending the reflection and the rain running over it; the
// cascades' shadows and fog; water passes cut at the sea level. One read of each map, the
// environment shared by body and glass (a software renderer runs both sides of a branch).
uniform sampler2D color_texture;
uniform sampler2D env_texture;
uniform sampler2D normal_texture;
uniform sampler2D rain_texture;
uniform sampler2D glass_texture;
uniform sampler2D glass_nrm;
uniform sampler2DShadow tex0;
uniform sampler2DShadow tex1;
uniform sampler2DShadow tex2;
uniform sampler2DShadow tex3;
uniform vec4 far_d;
uniform float shadowtexsize;
uniform float ShadowPower;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;
uniform float glassenv;
uniform float bodyenv;
uniform float rainpower;
uniform vec2 screenwh;
uniform float fogcolors;
uniform float modyf;
uniform float mirror;
uniform float envex;
uniform float b4r;
uniform float refr;
uniform float raintimer;
varying vec3 worldpos;
varying vec4 eyepos;
varying vec3 light;
varying vec2 envuv;
varying vec2 sunxy;

// How far the map's depth runs across one texel on this surface, from the surface's own change
// across the screen: the filtered comparison reads the texels around the fragment, and where the
// sun grazes the surface their depths lie ahead of the fragment's own by more than the casters'
// polygon offset covers, so the surface would shadow itself in stripes. Capped where the sun runs
// almost along the surface, which is dark by its own light there.
float SlopeBias(vec3 c) {
  vec3 dx = dFdx(c), dy = dFdy(c);
  float det = dx.x * dy.y - dx.y * dy.x;
  vec2 dz = vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z);
  return min((abs(dz.x) + abs(dz.y)) * shadowtexsize / max(abs(det), 1e-30), 0.01);
}

// The sun's shadow from the cascade the fragment lies in (the far ones are read only by the
// fragments that lie in them).
float CascadeShadow(vec4 eye) {
  float z = gl_FragCoord.z;
  vec4 p = vec4(0.0);
  float s = 1.0;
  // Each cascade's bias is worked out before the branches, where the whole 2 x 2 block runs.
  vec4 b = vec4(SlopeBias(shadowc0.xyz), SlopeBias(shadowc1.xyz), SlopeBias(shadowc2.xyz), SlopeBias(shadowc3.xyz));
  if (z < far_d.x) { p = shadowc0; s = shadow2D(tex0, vec3(p.xy, p.z - b.x)).r; }
  else if (z < far_d.y) { p = shadowc1; s = shadow2D(tex1, vec3(p.xy, p.z - b.y)).r; }
  else if (z < far_d.z) { p = shadowc2; s = shadow2D(tex2, vec3(p.xy, p.z - b.z)).r; }
  else if (z < far_d.w) { p = shadowc3; s = shadow2D(tex3, vec3(p.xy, p.z - b.w)).r; }
  float fade = 1.0;
  return 1.0 - ShadowPower * fade * (1.0 - s);
}

void main() {
  if (mirror > 0.5 && worldpos.y < 0.0) discard;
  if (refr > 0.5 && worldpos.y > 0.5) discard;
  vec2 uv = gl_TexCoord[0].st;
  vec4 base = texture2D(color_texture, uv);
  float glass = 1.0 - base.a;
  vec3 bump = texture2D(normal_texture, uv).xyz * 2.0 - 1.0;
  float relief = clamp(1.0 + 0.8 * dot(bump.xy, sunxy) - 0.4 * (1.0 - bump.z), 0.4, 1.4);
  float sh = CascadeShadow(eyepos);
  // The drops on the glass bend what the glass shows; the body's own relief bends its gloss.
  vec2 screen = gl_FragCoord.xy / screenwh;
  vec2 drop = texture2D(glass_nrm, screen * 3.0 + vec2(0.0, raintimer)).xy * 2.0 - 1.0;
  vec3 env = texture2D(env_texture, envuv + mix(bump.xy * 0.04, drop * 0.05, glass)).rgb * envex;
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + light.x * relief * sh) + env * bodyenv * modyf;
  // Glass: the sky's reflection seen through the glass picture, with the rain running over it.
  vec4 pane = texture2D(glass_texture, uv * 4.0 + drop * 0.01);
  vec3 rain = texture2D(rain_texture, screen + drop * 0.02).rgb * rainpower * 0.3;
  c = mix(c, mix(env * glassenv + rain, pane.rgb, pane.a) * modyf, glass);
  c += vec3(light.y * sh * relief);
  c = mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * modyf), light.z);
  c = mix(c, vec3(0.0), clamp(b4r, 0.0, 1.0));
  gl_FragColor = vec4(c, max(base.a, 0.45 + 0.3 * glass));
}
