// Camera motion blur: each pixel is taken back to the previous frame's view through the
// inverse and previous views, and the picture is sampled along that motion. The views are rigid,
// so the motion is affine in (u, v, depth): "motionX" and "motionY" hold it, worked out once.
uniform sampler2D tex;
uniform sampler2D tex2;
uniform float power;
uniform vec4 motionX;
uniform vec4 motionY;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec4 p = vec4(uv, texture2D(tex2, uv).r, 1.0);
  vec2 motion = clamp(vec2(dot(p, motionX), dot(p, motionY)) * power, -0.05, 0.05) * 0.25;
  vec3 c = texture2D(tex, uv).rgb;
  c += texture2D(tex, uv - motion).rgb;
  c += texture2D(tex, uv - 2.0 * motion).rgb;
  c += texture2D(tex, uv - 3.0 * motion).rgb;
  gl_FragColor = vec4(c * 0.25, 1.0);
}
