// Screen-space ambient occlusion: eight taps around the pixel, reflected by a random normal
// (unit 0), count the nearer scene points in front of the pixel's normal (unit 1) by depth (unit 2).
uniform sampler2D rnm;
uniform sampler2D normalMap;
uniform sampler2D dep;
uniform float offset;
uniform float falloff;
uniform float rad;
uniform float totStrength;
uniform float strength;
uniform float distpow;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 random = normalize(texture2D(rnm, uv * offset).xyz * 2.0 - 1.0);
  vec3 n = texture2D(normalMap, uv).xyz * 2.0 - 1.0;
  float depth = texture2D(dep, uv).r;
  float radius = rad / max(pow(depth, distpow), 0.05);
  float occlusion = 0.0;
  vec3 dirs[4];
  dirs[0] = vec3(0.53, 0.42, 0.0);
  dirs[1] = vec3(-0.41, 0.55, 0.0);
  dirs[2] = vec3(-0.5, -0.47, 0.0);
  dirs[3] = vec3(0.45, -0.52, 0.0);
  for (int i = 0; i < 4; i++) {
    vec3 ray = radius * reflect(dirs[i], random);
    vec2 at = uv + sign(dot(ray, n)) * ray.xy;
    float diff = depth - texture2D(dep, at).r;
    occlusion += step(falloff, diff) * (1.0 - smoothstep(falloff, strength, diff));
  }
  float ao = 1.0 - totStrength * occlusion * 0.25 * 0.25;
  gl_FragColor = vec4(vec3(clamp(ao, 0.0, 1.0)), 1.0);
}
