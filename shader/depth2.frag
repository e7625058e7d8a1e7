// The depth picture as grey (developer view), linearised with "dep".
uniform sampler2D depthtexture;
uniform vec2 dep;

void main() {
  float z = texture2D(depthtexture, gl_TexCoord[0].st).r;
  float lin = dep.x * dep.y / max(dep.y - z * (dep.y - dep.x), 0.0001);
  gl_FragColor = vec4(vec3(clamp(lin * 0.01, 0.0, 1.0)), 1.0);
}
