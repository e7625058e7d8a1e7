// A glowing menu button: the bloom picture tinted by the vertex colour.
uniform sampler2D BloomTexture;

void main() { gl_FragColor = texture2D(BloomTexture, gl_TexCoord[0].st) * gl_Color; }
