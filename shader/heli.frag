// Helicopters and the extra aircraft: painted body with environment gloss, glass (the colour map's
// clear parts) reflecting the sky with rain running over it; the near cascades' shadows and fog;
// water passes cut at the sea level. Kept to four map reads a pixel for software renderers.
uniform sampler2D color_texture;
uniform sampler2D env_texture;
uniform sampler2D rain_texture;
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

// The sun's shadow from the two near cascades (the object is seen close up; a software
// renderer runs every branch, so each further cascade would cost a map read everywhere).
float CascadeShadow(vec4 eye) {
  float z = gl_FragCoord.z;
  vec4 p = vec4(0.0);
  float s = 1.0;
  vec2 o = vec2(shadowtexsize * 0.5);
  if (z < far_d.x) { p = shadowc0; s = shadow2D(tex0, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.y) { p = shadowc1; s = shadow2D(tex1, vec3(p.xy + o, p.z)).r; }
  float fade = 1.0;
  return 1.0 - ShadowPower * fade * (1.0 - s);
}

void main() {
  if (mirror > 0.5 && worldpos.y < 0.0) discard;
  if (refr > 0.5 && worldpos.y > 0.5) discard;
  vec2 uv = gl_TexCoord[0].st;
  vec4 base = texture2D(color_texture, uv);
  float glass = 1.0 - base.a;
  float sh = CascadeShadow(eyepos);
  vec3 env = texture2D(env_texture, envuv).rgb * envex;
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + light.x * sh) + env * bodyenv * modyf;
  // Glass: the sky's reflection with rain running over it.
  vec2 drops = gl_FragCoord.xy / screenwh * 3.0 + vec2(0.0, raintimer);
  vec3 pane = env * glassenv + texture2D(rain_texture, drops).rgb * rainpower * 0.3;
  c = mix(c, pane * modyf, glass);
  c += vec3(light.y * sh);
  c = mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * modyf), light.z);
  c = mix(c, vec3(0.0), clamp(b4r, 0.0, 1.0));
  gl_FragColor = vec4(c, max(base.a, 0.45 + 0.3 * glass));
}
