// Relief shading of a height picture (unit 0) over its colour (unit 1) for a fixed light.
uniform sampler2D height;
uniform sampler2D color;
uniform float shad;
uniform vec3 lpos;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float h = texture2D(height, uv).r;
  float hx = texture2D(height, uv + vec2(shad, 0.0)).r - h;
  float hy = texture2D(height, uv + vec2(0.0, shad)).r - h;
  vec3 n = normalize(vec3(-hx * 20.0, 1.0, -hy * 20.0));
  float light = 0.5 + 0.5 * max(dot(n, normalize(lpos)), 0.0);
  gl_FragColor = vec4(texture2D(color, uv).rgb * light, 1.0);
}
