// Lens orbs over the picture: the orbs picture where the sun is visible (depth unit 2 far,
// the sun picture on unit 3), scaled by their visibility.
uniform sampler2D btexture;
uniform sampler2D otexture;
uniform sampler2D ztexture;
uniform sampler2D ctexture;
uniform float rvis;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float open = step(0.999, texture2D(ztexture, vec2(0.5)).r) * texture2D(ctexture, vec2(0.5)).r;
  vec3 orbs = texture2D(otexture, uv).rgb * rvis * open;
  gl_FragColor = vec4(texture2D(btexture, uv).rgb + orbs, 1.0);
}
