// Helicopters and the extra aircraft: the placement comes in "modelview" (v * modelview). The sun
// and the gloss are lit per vertex, which keeps the large rotor discs cheap on a software renderer.
uniform mat4 modelview;
uniform vec4 lightpos;
uniform float sunpower;
uniform float modyf;
uniform float specularpower;
uniform float spec_o;
uniform float spec_h;
uniform float fogscale;
varying vec3 worldpos;
varying vec4 eyepos;
varying vec3 light;    // sun diffuse, gloss, fog amount
varying vec2 envuv;
varying vec2 sunxy;    // the sun's direction across the screen, for the normal map's relief
varying vec4 shadowc0;
varying vec4 shadowc1;
varying vec4 shadowc2;
varying vec4 shadowc3;

void main() {
  vec4 p = gl_Vertex * modelview;
  worldpos = p.xyz;
  eyepos = gl_ModelViewMatrix * p;
  vec3 n = normalize((vec4(gl_Normal, 0.0) * modelview).xyz);
  vec3 l = normalize(lightpos.xyz - p.xyz);
  vec3 en = normalize(gl_NormalMatrix * n);
  vec3 el = normalize(gl_NormalMatrix * l);
  vec3 v = normalize(-eyepos.xyz);
  float diffuse = max(dot(n, l), 0.0) * sunpower * 0.5 * modyf;
  float gloss = spec_o * pow(max(dot(reflect(-el, en), v), 0.0), 8.0 * spec_h) * specularpower * modyf;
  float fog = 1.0 - exp(-length(eyepos.xyz) * fogscale * 0.0004);
  light = vec3(diffuse, gloss, fog);
  envuv = reflect(-v, en).xy * 0.5 + 0.5;
  sunxy = el.xy;
  gl_TexCoord[0] = gl_MultiTexCoord0;
  // Where the vertex lies in each cascade's map (texture matrices 2..5 take eye space).
  shadowc0 = gl_TextureMatrix[2] * eyepos;
  shadowc1 = gl_TextureMatrix[3] * eyepos;
  shadowc2 = gl_TextureMatrix[4] * eyepos;
  shadowc3 = gl_TextureMatrix[5] * eyepos;
  gl_Position = gl_ModelViewProjectionMatrix * p;
  gl_ClipVertex = eyepos;
}
