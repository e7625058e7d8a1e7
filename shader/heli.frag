// Helicopters and the extra aircraft: painted body with environment gloss, glass (the colour map's
// clear parts) with its own normal map and tint, rain running over the glass, sun and sky light,
// cascaded shadows and fog; water passes cut at the sea level.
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
uniform float specularpower;
uniform float glassenv;
uniform float bodyenv;
uniform float spec_o;
uniform float spec_h;
uniform float rainpower;
uniform vec2 screenwh;
uniform vec4 lightpos;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float envex;
uniform float b4r;
uniform float refr;
uniform float raintimer;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

// The sun's cascaded shadow: the cascade is chosen by the fragment's window depth.
float CascadeShadow(vec4 eye) {
  float z = gl_FragCoord.z;
  vec4 p = vec4(0.0);
  float s = 1.0;
  vec2 o = vec2(shadowtexsize * 0.5);
  if (z < far_d.x) { p = gl_TextureMatrix[2] * eye; s = shadow2D(tex0, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.y) { p = gl_TextureMatrix[3] * eye; s = shadow2D(tex1, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.z) { p = gl_TextureMatrix[4] * eye; s = shadow2D(tex2, vec3(p.xy + o, p.z)).r; }
  else if (z < far_d.w) { p = gl_TextureMatrix[5] * eye; s = shadow2D(tex3, vec3(p.xy + o, p.z)).r; }
  float fade = 1.0;
  return 1.0 - ShadowPower * fade * (1.0 - s);
}

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  if (mirror > 0.5 && worldpos.y < 0.0) discard;
  if (refr > 0.5 && worldpos.y > 0.5) discard;
  vec2 uv = gl_TexCoord[0].st;
  vec4 base = texture2D(color_texture, uv);
  float glass = 1.0 - base.a;
  vec3 bump = mix(texture2D(normal_texture, uv).xyz, texture2D(glass_nrm, uv * 4.0).xyz, glass) * 2.0 - 1.0;
  vec3 n = normalize(normal + 0.25 * bump);
  vec3 l = normalize(lightpos.xyz - worldpos);
  vec3 en = normalize(gl_NormalMatrix * n);
  vec3 el = normalize(gl_NormalMatrix * l);
  vec3 v = normalize(-eyepos.xyz);
  float sh = CascadeShadow(eyepos);
  float spec = spec_o * pow(max(dot(reflect(-el, en), v), 0.0), 8.0 * spec_h) * specularpower * sh;
  vec3 env = texture2D(env_texture, reflect(-v, en).xy * 0.5 + 0.5).rgb * envex;
  vec3 body = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + max(dot(n, l), 0.0) * sunpower * 0.5 * sh * modyf);
  body += env * bodyenv * modyf;
  vec3 pane = texture2D(glass_texture, uv).rgb * 0.3 + env * glassenv;
  vec2 drops = gl_FragCoord.xy / screenwh * 3.0 + vec2(0.0, raintimer);
  pane += texture2D(rain_texture, drops).rgb * rainpower * 0.3;
  vec3 c = mix(body, pane * modyf, glass) + vec3(spec) * modyf;
  c = mix(Fog(c, eyepos, modyf), vec3(0.0), clamp(b4r, 0.0, 1.0));
  gl_FragColor = vec4(c, max(base.a, 0.45 + 0.3 * glass * (1.0 - abs(dot(en, v)))));
}
