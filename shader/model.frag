// Ships and placed models: colour and normal maps, sun and sky light, environment gloss,
// cascaded shadows, the searchlight and fog; water passes cut at the sea level.
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture;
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
uniform float specularpower;
uniform float specmin;
uniform vec3 lightpos;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float b4r;
uniform float refr;
uniform float LightAtten;
uniform float LightPower;
uniform float shadowsize;
uniform float shadowdistfade;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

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

// The sun's cascaded shadow: the cascade is chosen by the fragment's window depth.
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
  float fade = clamp((shadowsize - length(eye.xyz)) / max(shadowdistfade, 0.001), 0.0, 1.0);
  return 1.0 - ShadowPower * fade * (1.0 - s);
}

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  if (mirror > 0.5 && worldpos.y < 0.0) discard;
  if (refr > 0.5 && worldpos.y > 0.5) discard;
  vec4 base = texture2D(color_texture, gl_TexCoord[0].st);
  vec3 bump = texture2D(normal_texture, gl_TexCoord[0].st).xyz * 2.0 - 1.0;
  vec3 n = normalize(normal + 0.25 * bump);
  vec3 l = normalize(lightpos - worldpos);
  vec3 v = normalize(-eyepos.xyz);
  float sh = CascadeShadow(eyepos) * LightAtten;
  float diff = max(dot(n, l), 0.0) * sunpower * 0.5 * sh;
  vec3 en = normalize(gl_NormalMatrix * n);
  vec3 r = reflect(-v, en);
  vec3 env = texture2D(env_texture, r.xy * 0.5 + 0.5).rgb;
  vec3 el = normalize(gl_NormalMatrix * l);
  float spec = pow(max(dot(reflect(-el, en), v), 0.0), 16.0);
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + diff * modyf);
  c += env * specmin + vec3(spec * specularpower * sh * modyf);
  if (LightPower > 0.0) {
    vec3 d = gl_LightSource[1].position.xyz - eyepos.xyz;
    c += base.rgb * min(LightPower / (1.0 + dot(d, d)), 2.0) * max(dot(en, normalize(d)), 0.0);
  }
  c = mix(Fog(c, eyepos, modyf), vec3(0.0), clamp(b4r, 0.0, 1.0));
  gl_FragColor = vec4(c, base.a);
}
