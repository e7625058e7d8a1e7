// Rotor blades and their blur discs: colour map lit by the sun (light 0) and the sky, fog.
uniform sampler2D color_texture;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  vec4 base = texture2D(color_texture, gl_TexCoord[0].st);
  vec3 l = normalize(gl_LightSource[0].position.xyz - eyepos.xyz);
  float d = abs(dot(normalize(gl_NormalMatrix * normal), l));
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + d * sunpower * 0.4 * modyf);
  gl_FragColor = vec4(Fog(c, eyepos, modyf), base.a);
}
