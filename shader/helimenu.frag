// The helicopter on the hangar monitor: painted body with gloss and environment, glass.
uniform sampler2D color_texture;
uniform sampler2D normal_texture;
uniform sampler2D env_texture;
uniform sampler2D env_texture2;
uniform sampler2D glass_texture;
uniform float specularpower;
uniform vec4 lightpos;
uniform float glassenv;
uniform float bodyenv;
uniform float spec_o;
uniform float spec_h;
uniform float envex;
varying vec3 normal;
varying vec4 eyepos;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec4 base = texture2D(color_texture, uv);
  float glass = 1.0 - base.a;
  vec3 n = normalize(normal + 0.25 * (texture2D(normal_texture, uv).xyz * 2.0 - 1.0));
  vec3 l = normalize(gl_NormalMatrix * lightpos.xyz);
  vec3 v = normalize(-eyepos.xyz);
  vec2 r = reflect(-v, n).xy * 0.5 + 0.5;
  float d = max(dot(n, l), 0.0);
  float spec = spec_o * pow(max(dot(reflect(-l, n), v), 0.0), 8.0 * spec_h) * specularpower;
  vec3 body = base.rgb * (0.35 + 0.75 * d) + texture2D(env_texture, r).rgb * bodyenv * envex;
  vec3 pane = texture2D(glass_texture, uv).rgb * 0.3 + texture2D(env_texture2, r).rgb * glassenv;
  gl_FragColor = vec4(mix(body, pane, glass) + vec3(spec), max(base.a, 0.6));
}
