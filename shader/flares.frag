// Particles: the atlas tile, lit by the daylight, softened where they meet the scene.
uniform sampler2D dtexture;
uniform sampler2D Ztexture;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;
uniform float fogcolors;
uniform float sunpower;
uniform vec3 lpos;

// Fades a sprite where it meets the scene: the scene's depth (unit 1) against the fragment's.
float LinearDepth(float d) { return persp.x * persp.y / (persp.y - d * (persp.y - persp.x)); }
float Soft() {
  float scene = LinearDepth(texture2D(Ztexture, gl_FragCoord.xy / rozm).r);
  return clamp((scene - LinearDepth(gl_FragCoord.z)) * scale, 0.0, 1.0);
}

void main() {
  vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
  float sunup = clamp(normalize(lpos).y * 2.0, 0.0, 1.0);
  vec3 lit = c.rgb * (0.6 + sunpower * sunup) + vec3(fogcolors * 0.1);
  gl_FragColor = vec4(lit, c.a * gl_Color.a * Soft());
}
