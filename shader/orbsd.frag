// Dirty-lens orbs: the orbs picture above the cut, scaled, warmed a little.
uniform sampler2D orbstexture;
uniform sampler2D backtexture;
uniform float col;
uniform float cut;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 orbs = max(texture2D(orbstexture, uv).rgb - vec3(cut), 0.0) * col;
  gl_FragColor = vec4(texture2D(backtexture, uv).rgb + orbs * vec3(1.0, 0.9, 0.75), 1.0);
}
