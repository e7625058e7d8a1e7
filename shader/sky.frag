// The sky dome: the clear and the overcast pictures mixed by the overcast, darkened as the
// night comes ("con" grows from 0.1 by day toward 0.9 at night).
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform float sbc;
uniform float con;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = mix(texture2D(texture0, uv).rgb, texture2D(texture1, uv).rgb, clamp(sbc, 0.0, 1.0));
  gl_FragColor = vec4(c * clamp(1.0 - con, 0.05, 1.0), 1.0);
}
