// The cockpit inside: colour and normal maps, the sun through the canopy (light 0), the glass
// reflection, fog for the outside view.
uniform sampler2D normal_texture;
uniform sampler2D color_texture;
uniform sampler2D env_texture2;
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
uniform float spec_o;
uniform float spec_h;
uniform float bodyenv;
uniform vec4 lightpos;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float glassenv;
uniform float refr;
uniform float yy;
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

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  if (mirror > 0.5 && yy < 0.0) discard;
  if (refr > 0.5 && yy > 0.5) discard;
  vec2 uv = gl_TexCoord[0].st;
  vec4 base = texture2D(color_texture, uv);
  vec3 n = normalize(normal + 0.25 * (texture2D(normal_texture, uv).xyz * 2.0 - 1.0));
  vec3 l = normalize(gl_LightSource[0].position.xyz - eyepos.xyz);
  vec3 v = normalize(-eyepos.xyz);
  float sunup = clamp(lightpos.y * 0.0001, 0.0, 1.0);
  float sh = CascadeShadow(eyepos);
  float d = max(dot(n, l), 0.0) * sunup * sh;
  float spec = spec_o * pow(max(dot(reflect(-l, n), v), 0.0), 8.0 * spec_h) * specularpower;
  vec3 env = texture2D(env_texture2, reflect(-v, n).xy * 0.5 + 0.5).rgb;
  vec3 c = base.rgb * (vec3(0.3) * (0.3 + 0.7 * modyf) + d * 0.8 * modyf) + vec3(spec * d);
  c += env * bodyenv * 0.1 * glassenv * modyf * (1.0 - base.a);
  gl_FragColor = vec4(Fog(c, eyepos, modyf), base.a);
}
