// Bloom source: bright parts of the picture, weighted by depth.
uniform sampler2D backtexture;
uniform sampler2D depthtexture;
uniform vec2 dep;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = texture2D(backtexture, uv).rgb;
  float z = texture2D(depthtexture, uv).r;
  float w = clamp(dep.x + z * dep.y + 0.5, 0.0, 1.0);
  gl_FragColor = vec4(max(c - vec3(0.7), 0.0) * 3.0 * w, 1.0);
}
