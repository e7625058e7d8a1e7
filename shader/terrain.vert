// Terrain: world-space vertices (w carries the border flag), per-vertex normals bent by the map's
// normal map, and the two layers that change only over hundreds of units (bare-ground patches,
// cloud shadows).
varying vec3 worldpos;
varying vec3 normal;
varying vec4 eyepos;
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;
varying vec2 broad;    // bare-ground share of the patches, cloud shadow
varying vec3 mapnormal;  // the vertex normal bent by the map's normal map
uniform sampler2D NormalMap;
uniform sampler2D SDetailMap;
uniform sampler2D cShadowMap;
uniform float texscale;
uniform vec2 windxy;
uniform float shadowscale;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  normal = gl_Normal;
  eyepos = gl_ModelViewMatrix * p;
  // Where the vertex lies in each cascade's map (texture matrices 2..5 take eye space).
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  // The map's normal map holds two texels a cell: read at the vertices (a cell apart where the
  // land is not flat), as the patches and the cloud shadows, which change over hundreds of units.
  mapnormal = normal + 0.5 * (texture2DLod(NormalMap, p.xz * texscale, 0.0).xzy * 2.0 - 1.0);
  float spread = texture2DLod(SDetailMap, p.xz * texscale * 4.0, 0.0).r;
  float cloud = mix(1.0, texture2DLod(cShadowMap, p.xz * texscale * 8.0 + windxy, 0.0).r, shadowscale);
  broad = vec2(smoothstep(0.49, 0.56, spread), cloud);
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
