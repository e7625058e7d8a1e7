// The sea: a world-space plane; reflection and refraction are read where the fragment projects.
varying vec3 worldpos;
varying vec4 clippos;

void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  worldpos = p.xyz;
  clippos = gl_ModelViewProjectionMatrix * p;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = clippos;
  // The passes' plane behind the eye is given in eye space: without a clip vertex a software
  // renderer compares it with the clip-space position and cuts away all but the nearest units.
  gl_ClipVertex = gl_ModelViewMatrix * p;
}
