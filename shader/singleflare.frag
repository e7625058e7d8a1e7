// Joint flares: hidden when the scene in front of the flare's centre is nearer than the centre.
uniform sampler2D dtexture;
uniform sampler2D depthtex;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;
varying vec3 centre;

void main() {
  float scene = texture2D(depthtex, centre.xy / rozm).r;
  if (scene + persp.x < centre.z) discard;
  vec4 c = texture2D(dtexture, gl_TexCoord[0].st) * gl_Color;
  float far = clamp(gl_TexCoord[0].p * scale * persp.y * 0.01, 0.0, 1.0);
  gl_FragColor = vec4(c.rgb, c.a * (1.0 - 0.5 * far));
}
