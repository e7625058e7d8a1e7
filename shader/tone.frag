// Tone mapping: the scene exposed against the average luminance and rolled off toward the white
// point, colours kept below white; the frame picture (unit 1) darkens the edges where it is opaque.
uniform sampler2D sceneTextureSampler;
uniform sampler2D frame;
uniform float avgLuminance;
uniform float whitePoint;
uniform float exposure;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = texture2D(sceneTextureSampler, uv).rgb;
  float lum = dot(c, vec3(0.2126, 0.7152, 0.0722));
  float scaled = lum * exposure / max(avgLuminance, 0.001);
  float mapped = scaled * (1.0 + scaled / (whitePoint * whitePoint)) / (1.0 + scaled);
  vec3 toned = c * (mapped / max(lum, 0.0001));
  // A colour exposed past white keeps its hue: scaled back by its largest channel, not clipped
  // channel by channel (which turns a bright red pink and a bright sky white).
  toned /= max(1.0, max(toned.r, max(toned.g, toned.b)));
  gl_FragColor = vec4(toned * (1.0 - 0.25 * texture2D(frame, uv).a), 1.0);
}
