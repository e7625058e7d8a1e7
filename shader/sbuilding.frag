// Far buildings, the coarsest models: colour map, a normal map turned with the building, sun and
// sky light and fog.
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform float specmin;
uniform vec3 lpos;
uniform float sunpower;
uniform float fogcolors;
uniform float fogscale;
uniform float modyf;
uniform float specularpower;
uniform float roty;
uniform float alphazero;
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;

vec3 Fog(vec3 c, vec4 eye, float night) {
  float f = 1.0 - exp(-length(eye.xyz) * fogscale * 0.0004);
  return mix(c, vec3(fogcolors) * vec3(0.95, 1.0, 1.1) * (0.15 + 0.85 * night), f);
}

void main() {
  vec4 base = texture2D(color_texture, gl_TexCoord[0].st);
  if (alphazero > 0.5 && base.a < 0.5) discard;
  vec3 b = texture2D(normal_texture, gl_TexCoord[0].st).xyz * 2.0 - 1.0;
  float cr = cos(roty), sr = sin(roty);
  vec3 n = normalize(normal + 0.25 * vec3(cr * b.x + sr * b.z, b.y, cr * b.z - sr * b.x));
  vec3 l = normalize(lpos - worldpos);
  float d = max(dot(n, l), 0.0);
  vec3 c = base.rgb * (vec3(0.32, 0.36, 0.42) * (0.25 + 0.75 * modyf) + d * sunpower * 0.5 * modyf);
  c += vec3(specmin + specularpower * d * d * d * d);
  gl_FragColor = vec4(Fog(c, eyepos, modyf), 1.0);
}
