#version 450 core
// Bond cylinders: a unit cylinder stretched from botPos to topPos with the given radius.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 botPos;
layout(location = 3) in vec3 topPos;

uniform mat4 viewProj;
uniform float radius;

out vec3 vWorldPos;
out vec3 vWorldNormal;
flat out vec3 vAxisDir;

void main() {
  vec3 axis = topPos - botPos;
  vec3 dir = normalize(axis);
  vec3 helper = abs(dir.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
  vec3 side = normalize(cross(dir, helper));
  vec3 up = cross(side, dir);
  mat3 frame = mat3(side * radius, dir * length(axis), up * radius);
  vWorldPos = botPos + frame * position;
  vWorldNormal = normalize(mat3(side, dir, up) * normal);
  vAxisDir = dir;
  gl_Position = viewProj * vec4(vWorldPos, 1.0);
}
