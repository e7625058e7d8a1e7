// Colour grading after the scene: a soft copy, contrast, the sky colour, saturation and the
// night's darkening.
uniform sampler2D blurtexture;
uniform float con;
uniform vec3 col;
uniform float saturation;
uniform float modyf;
uniform vec2 toffset[24];

vec3 Soft(sampler2D t, vec2 uv) {
  vec3 c = vec3(0.0);
  c += texture2D(t, uv + toffset[0]).rgb + texture2D(t, uv + toffset[1]).rgb + texture2D(t, uv + toffset[2]).rgb;
  c += texture2D(t, uv + toffset[5]).rgb + texture2D(t, uv + toffset[6]).rgb + texture2D(t, uv + toffset[7]).rgb;
  c += texture2D(t, uv + toffset[10]).rgb + texture2D(t, uv + toffset[11]).rgb + texture2D(t, uv + toffset[12]).rgb;
  return c / 9.0;
}

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = mix(texture2D(blurtexture, uv).rgb, Soft(blurtexture, uv), 0.5);
  // Contrast about mid-grey: about neutral by day ("con" near 1.1), stronger at night; never
  // below 1, which would lay a grey veil over the picture.
  c = (c - 0.5) * max(0.9 + 0.1 * con, 1.0) + 0.5;
  // Half way toward the sky light's colour: the lit shaders have tinted the scene already.
  c *= mix(vec3(1.0), col / max(max(col.r, col.g), max(col.b, 0.001)), 0.5);
  float grey = dot(c, vec3(0.3, 0.59, 0.11));
  c = mix(vec3(grey), c, 1.0 - saturation);
  gl_FragColor = vec4(c * (0.35 + 0.65 * clamp(modyf + 0.2, 0.0, 1.0)), 1.0);
}
