// Debug view of the shadow maps: the raw depth of the cascade "layer" as grey.
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;
uniform float layer;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  float d = texture2D(tex0, uv).r;
  if (layer > 2.5) d = texture2D(tex3, uv).r;
  else if (layer > 1.5) d = texture2D(tex2, uv).r;
  else if (layer > 0.5) d = texture2D(tex1, uv).r;
  gl_FragColor = vec4(vec3(d), 1.0);
}
