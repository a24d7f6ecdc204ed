#version 450 core
uniform vec3 objectColor;
uniform float alpha = 1.0;

out vec4 fragColor;

void main() {
  fragColor = vec4(objectColor, alpha);
}
