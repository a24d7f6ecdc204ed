#pragma once
// Helpers for comparing serialised ipb messages with hand-written wire bytes.

#include <cstdio>
#include <sstream>
#include <string>

// "0a 00 12" -> the three bytes 0x0a 0x00 0x12.
inline std::string hexBytes(const std::string& hex) {
  std::string bytes;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair) {
    bytes.push_back(static_cast<char>(std::stoul(pair, nullptr, 16)));
  }
  return bytes;
}

// The inverse of hexBytes, for readable failure output.
inline std::string toHex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, hex.empty() ? "%02x" : " %02x", c);
    hex += buffer;
  }
  return hex;
}

template <typename Message>
std::string serialised(const Message& message) {
  std::string bytes;
  if (!message.SerializeToString(&bytes)) {
    return "<serialisation failed>";
  }
  return toHex(bytes);
}

// Full-runtime messages carry a static descriptor; lite ones do not.
template <typename Message>
constexpr bool hasDescriptor = requires {
  Message::descriptor();
};
