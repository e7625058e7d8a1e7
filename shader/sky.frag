// The sky dome: clear and overcast pictures mixed by the overcast, the horizon glow and the
// cloud layer, scaled by the brightness.
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform float sbc;
uniform float con;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = mix(texture2D(texture0, uv).rgb, texture2D(texture1, uv).rgb, clamp(sbc, 0.0, 1.0));
  vec4 glow = texture2D(texture2, uv);
  c += glow.rgb * glow.a * 0.3 * (1.0 - sbc);
  vec4 layer = texture2D(texture3, uv);
  c = mix(c, layer.rgb, layer.a * 0.5);
  gl_FragColor = vec4(c * con * gl_Color.rgb, 1.0);
}
