#version 450 core
// Impostor spheres: one instance per atom, placed at instancePos and scaled by instanceRadius.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 instancePos;

uniform mat4 view;
uniform mat4 viewProj;
uniform float instanceRadius;

out vec3 viewPosition;
out vec3 viewCenter;
out float vRadius;

void main() {
  vec3 world = instancePos + position * instanceRadius;
  viewPosition = (view * vec4(world, 1.0)).xyz;
  viewCenter = (view * vec4(instancePos, 1.0)).xyz;
  vRadius = instanceRadius;
  gl_Position = viewProj * vec4(world, 1.0);
}
