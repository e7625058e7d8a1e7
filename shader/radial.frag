// God rays: the occlusion picture smeared toward the sun's screen position.
uniform sampler2D dtexture;
uniform float sampleDist;
uniform float sampleStrength;
uniform vec2 sunf;
uniform float ralpha;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec2 dir = (sunf - uv) * sampleDist * 0.125;
  vec3 sum = vec3(0.0);
  vec2 p = uv;
  for (int i = 0; i < 8; i++) {
    sum += texture2D(dtexture, p).rgb;
    p += dir;
  }
  gl_FragColor = vec4(sum * 0.125 * sampleStrength, ralpha);
}
