#version 450 core
// Coloured axis lines of the view's orientation marker.
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;

uniform mat4 mv;
uniform mat4 projection;

out vec3 vColor;

void main() {
  vColor = color;
  gl_Position = projection * mv * vec4(position, 1.0);
}
