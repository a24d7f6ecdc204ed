#version 450 core
in vec3 vWorldPos;
in vec3 vWorldNormal;
flat in vec3 vAxisDir;

uniform vec3 objectColor;
uniform vec3 lightColor;
uniform vec3 viewPos;

out vec4 fragColor;

void main() {
  vec3 normal = normalize(vWorldNormal - dot(vWorldNormal, vAxisDir) * vAxisDir);
  vec3 toView = normalize(viewPos - vWorldPos);
  float diffuse = max(dot(normal, toView), 0.0);
  vec3 color = (0.3 + 0.7 * diffuse) * lightColor * objectColor;
  fragColor = vec4(color, 1.0);
}
