// Terrain silhouette for the god-ray occlusion pass.
void main() { gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz, 1.0); }
