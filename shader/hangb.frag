// The hangar's glow: the bright parts of the picture added again by the strength.
uniform sampler2D colorMap;
uniform float strength;

void main() {
  vec3 c = texture2D(colorMap, gl_TexCoord[0].st).rgb;
  vec3 glow = max(c - vec3(0.6), vec3(0.0)) * 2.5;
  gl_FragColor = vec4(c + glow * strength, 1.0);
}
