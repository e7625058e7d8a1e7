// The sky dome: the clear and the overcast pictures mixed by the overcast; toward dusk and dawn the
// sunset picture and at night the night picture take over, and the sky darkens as the night comes
// ("con" grows from 0.1 by day toward 0.9 at night).
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform float sbc;
uniform float con;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float overcast = clamp(sbc, 0.0, 1.0);
  float night = smoothstep(0.55, 0.85, con);
#ifdef NIGHT
  // Deep in the night the night picture covers the others whole.
  vec3 c = texture2D(texture3, uv).rgb;
#else
  vec3 c = mix(texture2D(texture0, uv).rgb, texture2D(texture1, uv).rgb, overcast);
#ifndef DAY
  // By day (no dusk, no night) these pictures would be mixed in with no weight.
  float dusk = clamp(1.0 - abs(con - 0.5) * 4.0, 0.0, 1.0) * (1.0 - 0.7 * overcast);
  c = mix(c, texture2D(texture2, uv).rgb, dusk);
  c = mix(c, texture2D(texture3, uv).rgb, night);
#endif
#endif
  gl_FragColor = vec4(c * clamp(1.0 - con * (1.0 - 0.5 * night), 0.05, 1.0), 1.0);
}
