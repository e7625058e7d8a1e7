// View-space normals of the terrain: the map's normal map, the dirt and rock detail normals.
uniform sampler2D NormalMap;
uniform sampler2D DirtNMap;
uniform sampler2D RockNMap;
uniform float texscale;
uniform float texturescale;
varying vec3 worldpos;
varying vec3 normal;

void main() {
  vec2 mapuv = worldpos.xz * texscale;
  vec2 tileuv = mapuv * 2000.0 * texturescale;
  vec3 n = normal + 0.5 * (texture2D(NormalMap, mapuv).xzy * 2.0 - 1.0);
  vec3 detail = mix(texture2D(DirtNMap, tileuv).xzy, texture2D(RockNMap, tileuv).xzy, clamp(1.0 - normal.y, 0.0, 1.0));
  n = normalize(gl_NormalMatrix * normalize(n + 0.3 * (detail * 2.0 - 1.0)));
  gl_FragColor = vec4(n * 0.5 + 0.5, 1.0);
}
