#version 450 core
// Boxes placed per instance and scaled by a size vector (cell boxes, markers).
layout(location = 0) in vec3 position;
layout(location = 2) in vec3 instancePos;

uniform mat4 viewProj;
uniform vec3 size;

void main() {
  gl_Position = viewProj * vec4(instancePos + position * size, 1.0);
}
