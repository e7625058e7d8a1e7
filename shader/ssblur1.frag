// Ambient-occlusion blur, across.
uniform sampler2D blurtexture;
uniform vec4 offset;

void main() {
  vec2 uv = gl_TexCoord[0].st;
  vec3 c = texture2D(blurtexture, uv).rgb * 0.2;
  c += (texture2D(blurtexture, uv + vec2(offset.x, 0.0)).rgb + texture2D(blurtexture, uv - vec2(offset.x, 0.0)).rgb) * 0.16;
  c += (texture2D(blurtexture, uv + vec2(offset.y, 0.0)).rgb + texture2D(blurtexture, uv - vec2(offset.y, 0.0)).rgb) * 0.12;
  c += (texture2D(blurtexture, uv + vec2(offset.z, 0.0)).rgb + texture2D(blurtexture, uv - vec2(offset.z, 0.0)).rgb) * 0.08;
  c += (texture2D(blurtexture, uv + vec2(offset.w, 0.0)).rgb + texture2D(blurtexture, uv - vec2(offset.w, 0.0)).rgb) * 0.04;
  gl_FragColor = vec4(c, 1.0);
}
