// Lens orbs over the bloom: the orbs picture (its shape in its alpha) where the sun is visible
// (depth unit 2 far at the centre, the sun picture's alpha on unit 3), scaled by their visibility
// and lifted where the bloom is bright. Only the orbs are added: the bloom itself is already on
// the frame.
uniform sampler2D btexture;
uniform sampler2D otexture;
uniform sampler2D ztexture;
uniform sampler2D ctexture;
uniform float rvis;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float open = step(0.999, texture2D(ztexture, vec2(0.5)).r) * texture2D(ctexture, vec2(0.5)).a;
  vec4 o = texture2D(otexture, uv);
  vec3 bloom = texture2D(btexture, uv).rgb;
  float glow = 0.5 + dot(bloom, vec3(0.33));
  vec3 orbs = o.rgb * o.a * rvis * open * glow;
#ifdef BLOOM
  // Built with BLOOM, the pass adds the bloom as well, saving its own additive pass: every term is
  // positive, so the one clamp of this blend equals the two blends' clamps up to the rounding of
  // the frame between them.
  orbs += bloom;
#endif
  gl_FragColor = vec4(orbs, 1.0);
}
