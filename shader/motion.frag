// Camera motion blur: each pixel is taken back to the previous frame's view through the
// inverse and previous matrices, and the picture is sampled along that motion.
uniform sampler2D tex;
uniform sampler2D tex2;
uniform float power;
uniform mat4 PrevMatrix;
uniform mat4 InvMatrix;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float depth = texture2D(tex2, uv).r;
  vec4 here = vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
  vec4 world = InvMatrix * here;
  world /= world.w;
  vec4 before = PrevMatrix * world;
  before /= before.w;
  vec2 motion = clamp((here.xy - before.xy) * 0.5 * power, -0.05, 0.05) * 0.25;
  vec3 c = texture2D(tex, uv).rgb;
  c += texture2D(tex, uv - motion).rgb;
  c += texture2D(tex, uv - 2.0 * motion).rgb;
  c += texture2D(tex, uv - 3.0 * motion).rgb;
  gl_FragColor = vec4(c * 0.25, 1.0);
}
