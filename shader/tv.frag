// The briefing monitor: scan lines and a flicker over the picture.
uniform sampler2D dtexture;
uniform float timer;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float line = 0.85 + 0.15 * sin(uv.y * 600.0 + timer * 10.0);
  float flicker = 0.95 + 0.05 * sin(timer * 37.0);
  gl_FragColor = vec4(texture2D(dtexture, uv).rgb * line * flicker, gl_Color.a);
}
