// Terrain silhouette for the god-ray occlusion pass.
void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  gl_Position = gl_ModelViewProjectionMatrix * p;
  // The passes' plane behind the eye is given in eye space: without a clip vertex a software
  // renderer compares it with the clip-space position and cuts away all but the nearest units.
  gl_ClipVertex = gl_ModelViewMatrix * p;
}
