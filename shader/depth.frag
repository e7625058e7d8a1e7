// Depth of field: the picture fades to its blurred copy (unit 0 colour, unit 1 depth) away
// from the focus.
uniform sampler2D colortexture;
uniform sampler2D depthtexture;
uniform vec2 dep;
uniform float alpha;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float z = texture2D(depthtexture, uv).r;
  float lin = dep.x * dep.y / (dep.y - z * (dep.y - dep.x));
  gl_FragColor = vec4(texture2D(colortexture, uv).rgb, clamp(lin / dep.y, 0.0, 1.0) * alpha);
}
