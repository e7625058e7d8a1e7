// View-space normals, bent a little by the object's normal map (unit 1).
uniform sampler2D NormalMap;
varying vec3 normal;

void main() {
  vec3 n = normalize(normal + 0.2 * (texture2D(NormalMap, gl_TexCoord[0].st).xyz * 2.0 - 1.0));
  gl_FragColor = vec4(n * 0.5 + 0.5, 1.0);
}
