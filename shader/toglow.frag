// Glow source: the bright, far parts of the picture (depth unit 1 linearised with "dep").
uniform sampler2D dtexture;
uniform sampler2D depthtexture;
uniform vec2 dep;
uniform float strength;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float z = texture2D(depthtexture, uv).r;
  float lin = dep.x * dep.y / (dep.y - z * (dep.y - dep.x));
  vec3 c = texture2D(dtexture, uv).rgb;
  float bright = max(dot(c, vec3(0.3, 0.59, 0.11)) - 0.6, 0.0);
  gl_FragColor = vec4(c * bright * strength * clamp(lin * 0.02, 0.2, 1.0), 1.0);
}
