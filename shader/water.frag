// The sea: two scrolling normal maps (the fine ripples and the long swell) and a distortion map
// ripple the reflection and refraction; the shore depth (from the height map) mixes the refraction
// into the water-colour picture; Fresnel, the sun's glitter, cloud shadows and the searchlight.
uniform sampler2D water_normalmap;
uniform sampler2D water_reflection;
uniform sampler2D water_refraction;
uniform sampler2D water_dudvmap;
uniform sampler2D water_nmap;
uniform sampler2D water_2;
uniform sampler2D heightmap;
uniform sampler2D cShadowMap;
uniform vec4 waterDepth;
uniform float LightAtten;
uniform float heightalpha;
uniform vec4 viewpos;
uniform vec4 lightpos;
uniform float time;
uniform float time2;
uniform float modyf;
uniform float specularpower;
uniform float texscale;
uniform float shadowscale;
uniform vec2 windxy;
uniform float alp;
uniform float LightPower;
varying vec3 worldpos;
varying vec4 clippos;

void main() {
  vec2 uv = worldpos.xz * 0.02;
  vec2 dudv = texture2D(water_dudvmap, uv * 0.5 + vec2(time, 0.0)).rg * 2.0 - 1.0;
  vec3 n1 = texture2D(water_normalmap, uv + vec2(time, time * 0.5) + dudv * 0.02).rbg * 2.0 - 1.0;
  vec3 n2 = texture2D(water_nmap, uv * 0.37 + vec2(-time2, time2 * 0.3)).rbg * 2.0 - 1.0;
  vec3 n = normalize(n1 + n2 + vec3(0.0, 2.0, 0.0));
  vec2 screen = clippos.xy / clippos.w * 0.5 + 0.5;
  vec2 wobble = n.xz * 0.02;
  vec3 reflection = texture2D(water_reflection, screen + wobble).rgb;
  vec3 refraction = texture2D(water_refraction, screen - wobble).rgb;
  vec3 v = normalize(viewpos.xyz - worldpos);
  float fresnel = 0.08 + 0.92 * pow(1.0 - max(dot(v, n), 0.0), 4.0);
  float ground = texture2D(heightmap, worldpos.xz * texscale).r;
  float shallow = clamp(ground * heightalpha * 10.0, 0.0, 1.0);
  vec3 deep = texture2D(water_2, uv * 0.05 + dudv * 0.01).rgb * waterDepth.rgb * (0.2 + 0.8 * modyf);
  vec3 under = mix(deep, refraction, shallow * waterDepth.a);
  vec3 l = normalize(lightpos.xyz - worldpos);
  float cloud = mix(1.0, texture2D(cShadowMap, worldpos.xz * texscale * 8.0 + windxy).r, shadowscale);
  float glitter = pow(max(dot(reflect(-l, n), v), 0.0), 200.0) * specularpower * cloud * LightAtten;
  vec3 c = mix(under, reflection, fresnel) + vec3(glitter * modyf);
  vec3 d = viewpos.xyz - worldpos;
  c += vec3(min(LightPower / (1.0 + dot(d, d) * 10.0), 1.0)) * 0.2;
  gl_FragColor = vec4(c, alp);
}
