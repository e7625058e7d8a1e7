// God rays laid over the scene: the ray picture where the scene is far (depth unit 1
// linearised with "dist").
uniform sampler2D dtexture;
uniform sampler2D depth;
uniform vec2 dist;
uniform float alpha;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float z = texture2D(depth, uv).r;
  float lin = dist.x * dist.y / (dist.y - z * (dist.y - dist.x));
  vec3 rays = texture2D(dtexture, uv).rgb;
  gl_FragColor = vec4(rays, alpha * clamp(lin / dist.y * 4.0, 0.3, 1.0));
}
