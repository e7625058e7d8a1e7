// Screen-space ambient occlusion over the normal-and-distance picture the occlusion pass drew
// (unit 0: normal in colour, distance in alpha) with a random-normal picture (unit 1): four taps
// around the pixel, turned by the random normal, count the nearer points in front of the normal.
// The pass's depth (unit 2) tells where nothing was drawn: no taps there.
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
  if (texture2D(dep, uv).r >= 1.0) {
    gl_FragColor = vec4(1.0);
    return;
  }
  vec3 random = normalize(texture2D(normalMap, uv * offset).xyz * 2.0 - 1.0);
  vec4 here = texture2D(rnm, uv);
  vec3 n = here.xyz * 2.0 - 1.0;
  float radius = rad / max(pow(here.a, distpow), 0.05);
  float occlusion = 0.0;
  vec3 dirs[4];
  dirs[0] = vec3(0.53, 0.42, 0.0);
  dirs[1] = vec3(-0.41, 0.55, 0.0);
  dirs[2] = vec3(-0.5, -0.47, 0.0);
  dirs[3] = vec3(0.45, -0.52, 0.0);
  for (int i = 0; i < 4; i++) {
    vec3 ray = radius * reflect(dirs[i], random);
    vec2 at = uv + sign(dot(ray, n)) * ray.xy;
    float diff = here.a - texture2D(rnm, at).a;
    occlusion += step(falloff, diff) * (1.0 - smoothstep(falloff, strength, diff));
  }
  float ao = 1.0 - totStrength * occlusion * 0.0625;
  gl_FragColor = vec4(vec3(clamp(ao, 0.0, 1.0)), 1.0);
}
