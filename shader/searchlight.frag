// The searchlight's cone: a soft additive glow that fades with distance.
varying vec4 eyepos;

void main() {
  float fade = 1.0 / (1.0 + length(eyepos.xyz) * 0.02);
  gl_FragColor = vec4(gl_Color.rgb * fade, gl_Color.a * fade);
}
