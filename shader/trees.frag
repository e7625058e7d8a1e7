// Far tree billboards: the map's tree atlas lit from the sun's side, the ground's normal for
// shading, cloud shadows and fog; they fade in beyond the near trees.
uniform sampler2D dtexture;
uniform sampler2D NormalMap;
uniform sampler2D cShadowMap;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
uniform float treelodalpha2;
uniform float texscale;
uniform vec2 windxy;
uniform float shadowscale;
uniform vec3 lpos;
uniform float texturescale;
varying vec3 worldpos;
varying vec4 eyepos;
varying float camdist;

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  // Not yet faded in: the alpha test would drop the fragment, so it costs no texture reads.
  float fade = clamp((camdist - treelodalpha2) * 0.1, 0.0, 1.0);
  if (fade <= 0.0) discard;
  vec4 base = texture2D(dtexture, gl_TexCoord[0].st);
  if (base.a < 0.5) discard;
  float ground = texture2D(NormalMap, worldpos.xz * texscale * texturescale).b;
  float cloud = mix(1.0, texture2D(cShadowMap, worldpos.xz * texscale * 8.0 + windxy).r, shadowscale);
  vec3 l = normalize(lpos - worldpos);
  float lit = 0.6 + 0.4 * cos(gl_TexCoord[0].p) * l.y + 0.2 * ground;
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + lit * sunpower * 0.35 * cloud * modyf);
  gl_FragColor = vec4(Fog(c, eyepos, modyf), base.a * fade);
}
