// Colour grading after the scene: a soft copy, contrast, the sky colour, saturation and the
// night's darkening.
uniform sampler2D blurtexture;
uniform float con;
uniform vec3 col;
uniform float saturation;
uniform float modyf;
uniform vec2 toffset[24];

void main() {
  // The soft copy is the centre mixed half and half with the mean of the nine taps toffset[0..2],
  // [5..7], [10..12] (steps of 0, -1 and -2 spreads in x and y). The spread is at most a fifth of
  // a pixel, so the taps and the centre all lie in one cell of the linear filter, where a fetch is
  // linear in its position: the mix equals a single fetch at the centre plus half the mean offset,
  // which is toffset[6]. One fetch instead of ten on a renderer that samples in software.
  vec3 c = texture2D(blurtexture, gl_TexCoord[0].st + 0.5 * toffset[6]).rgb;
  // Contrast about mid-grey: about neutral by day ("con" near 1.1), stronger at night; never
  // below 1, which would lay a grey veil over the picture.
  c = (c - 0.5) * max(0.9 + 0.1 * con, 1.0) + 0.5;
  // Half way toward the sky light's colour: the lit shaders have tinted the scene already.
  c *= mix(vec3(1.0), col / max(max(col.r, col.g), max(col.b, 0.001)), 0.5);
  float grey = dot(c, vec3(0.3, 0.59, 0.11));
  c = mix(vec3(grey), c, 1.0 - saturation);
  gl_FragColor = vec4(c * (0.35 + 0.65 * clamp(modyf + 0.2, 0.0, 1.0)), 1.0);
}
