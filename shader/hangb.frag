// The hangar's glow: the picture brightened by the strength.
uniform sampler2D colorMap;
uniform float strength;

void main() {
  vec3 c = texture2D(colorMap, gl_TexCoord[0].st).rgb;
  gl_FragColor = vec4(c * strength, 1.0);
}
