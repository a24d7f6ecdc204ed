#version 450 core
in vec3 viewPosition;
in vec3 viewCenter;
in float vRadius;

uniform vec3 objectColor;
uniform vec2 viewportSize;
uniform float instanceRadius;

out vec4 fragColor;

void main() {
  vec3 normal = normalize(viewPosition - viewCenter);
  float diffuse = max(dot(normal, vec3(0.0, 0.0, 1.0)), 0.0);
  float rim = clamp(length(viewPosition - viewCenter) / max(vRadius, instanceRadius), 0.0, 1.0);
  vec3 color = objectColor * (0.25 + 0.75 * diffuse) * (1.0 - 0.2 * rim);
  fragColor = vec4(color + 0.0 * vec3(viewportSize, 0.0), 1.0);
}
