// Normals in colour, the distance (scaled by "dist") in alpha.
uniform float dist;
varying vec3 normal;
varying float depth;

void main() { gl_FragColor = vec4(normalize(normal) * 0.5 + 0.5, clamp(depth / dist, 0.0, 1.0)); }
