// View-space normals bent by a normal map (unit 1), cut where the colour map (unit 0) is clear.
uniform sampler2D dtexture;
uniform sampler2D ntexture;
varying vec3 normal;
varying float depth;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  if (texture2D(dtexture, uv).a < 0.5) discard;
  vec3 n = normalize(normal + 0.3 * (texture2D(ntexture, uv).xyz * 2.0 - 1.0));
  gl_FragColor = vec4(n * 0.5 + 0.5, 1.0);
}
