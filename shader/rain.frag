// Rain and snow: streaks scrolling down, thinning with the camera's height, dimmed at night,
// softened where they meet the scene.
uniform sampler2D dtexture;
uniform sampler2D Ztexture;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;
uniform float posy;
uniform float modyf;
uniform float ymodyf;

// Fades a sprite where it meets the scene: the scene's depth (unit 1) against the fragment's.
float LinearDepth(float d) { return persp.x * persp.y / (persp.y - d * (persp.y - persp.x)); }
float Soft() {
  float scene = LinearDepth(texture2D(Ztexture, gl_FragCoord.xy / rozm).r);
  return clamp((scene - LinearDepth(gl_FragCoord.z)) * scale, 0.0, 1.0);
}

void main() {
  vec4 c = texture2D(dtexture, gl_TexCoord[0].st + vec2(0.0, ymodyf));
  gl_FragColor = vec4(c.rgb * (0.3 + 0.7 * modyf), c.a * posy * 4.0 * Soft());
}
