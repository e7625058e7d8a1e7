// Clouds: the cloud atlas lit toward the sun with a darker underside, dimmed at night, softened
// where they meet the scene; black in the god-ray occlusion pass.
uniform sampler2D dtexture;
uniform sampler2D Ztexture;
uniform vec2 persp;
uniform float scale;
uniform vec2 rozm;
uniform vec3 sunpos;
uniform float clouds_col;
uniform float black;
uniform float dist_sun_cloud;
uniform float y_cloud_shadow;
varying vec3 worldpos;

// Fades a sprite where it meets the scene: the scene's depth (unit 1) against the fragment's.
float LinearDepth(float d) { return persp.x * persp.y / (persp.y - d * (persp.y - persp.x)); }
float Soft() {
  float scene = LinearDepth(texture2D(Ztexture, gl_FragCoord.xy / rozm).r);
  return clamp((scene - LinearDepth(gl_FragCoord.z)) * scale, 0.0, 1.0);
}

void main() {
  vec4 c = texture2D(dtexture, gl_TexCoord[0].st);
  float toward = max(dot(normalize(sunpos - worldpos), normalize(sunpos)), 0.0);
  float lit = mix(y_cloud_shadow, 1.0, gl_TexCoord[0].t) + dist_sun_cloud * toward;
  gl_FragColor = vec4(c.rgb * lit * clouds_col * black, c.a * Soft());
}
