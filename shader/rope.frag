// The hoist rope: colour map lit by the sun (light 0) and the sky, cascaded shadows, fog.
uniform sampler2D color_texture;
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
uniform float shadowsize;
uniform float shadowbias;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
uniform float mirror;
uniform float refr;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

// The sun's shadow from the cascade the fragment lies in (the far ones are read only by the
// fragments that lie in them).
float CascadeShadow(vec4 eye) {
  float z = gl_FragCoord.z;
  vec4 p = vec4(0.0);
  float s = 1.0;
  vec2 o = vec2(shadowtexsize * 0.5);
  if (z < far_d.x) { p = shadowc0; s = shadow2D(tex0, vec3(p.xy + o, p.z - shadowbias)).r; }
  else if (z < far_d.y) { p = shadowc1; s = shadow2D(tex1, vec3(p.xy + o, p.z - shadowbias)).r; }
  else if (z < far_d.z) { p = shadowc2; s = shadow2D(tex2, vec3(p.xy + o, p.z - shadowbias)).r; }
  else if (z < far_d.w) { p = shadowc3; s = shadow2D(tex3, vec3(p.xy + o, p.z - shadowbias)).r; }
  float fade = clamp((shadowsize - length(eye.xyz)) / (0.2 * shadowsize + 0.001), 0.0, 1.0);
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
  vec3 l = normalize(gl_LightSource[0].position.xyz - eyepos.xyz);
  float d = max(dot(normalize(gl_NormalMatrix * normal), l), 0.0) * CascadeShadow(eyepos);
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + d * sunpower * 0.4 * modyf);
  gl_FragColor = vec4(Fog(c, eyepos, modyf), base.a);
}
