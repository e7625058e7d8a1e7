// Dirty-lens orbs over the frame: the point-light picture plus the orbs picture (its shape is in
// its alpha) above the cut, lit by the point lights and warmed a little. Alpha follows the
// brightness, so where no light is the frame shows through unchanged under the usual alpha blend.
uniform sampler2D orbstexture;
uniform sampler2D backtexture;
uniform float col;
uniform float cut;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec4 o = texture2D(orbstexture, uv);
  vec3 back = texture2D(backtexture, uv).rgb;
  float lit = clamp(4.0 * max(back.r, max(back.g, back.b)), 0.0, 1.0);
  vec3 orbs = o.rgb * max(o.a - cut, 0.0) * col * lit;
  vec3 light = back + orbs * vec3(1.0, 0.9, 0.75);
  float a = clamp(max(light.r, max(light.g, light.b)), 0.0, 1.0);
  gl_FragColor = vec4(light / max(a, 0.001), a);
}
