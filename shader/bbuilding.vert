// Building silhouettes for the god-ray occlusion and the shadow casters.
uniform mat4 modelview;

void main() {
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = gl_ModelViewProjectionMatrix * (gl_Vertex * modelview);
}
