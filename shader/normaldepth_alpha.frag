// Normals in colour, the distance in alpha; cut where the colour map is clear.
uniform sampler2D colortexture;
uniform float dist;
varying vec3 normal;
varying float depth;

void main() {
  if (texture2D(colortexture, gl_TexCoord[0].st).a < 0.5) discard;
  gl_FragColor = vec4(normalize(normal) * 0.5 + 0.5, clamp(depth / dist, 0.0, 1.0));
}
