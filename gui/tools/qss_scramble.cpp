// Writes a style sheet in the scrambled form the style loader reads:
//   nivarel-qss-scramble <plain.qss> <scrambled.qss>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "gui/utils/qss_key.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: nivarel-qss-scramble <plain.qss> <scrambled.qss>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string plain = text.str();
  const std::string_view key = gui::internal::qss_key::KEY;

  std::string out(gui::internal::qss_key::MARKER);
  out += '\n';
  static const char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // XOR with the repeating key is its own inverse, so the same key restores the text. The result
    // is written as two hex digits, high half first: 0x3f becomes "3f".
    const auto byte = static_cast<unsigned char>(plain[i] ^ key[i % key.size()]);
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
    // Breaks the line after 40 bytes, which is 80 digits: at i = 39, 79 and so on.
    if (i % 40 == 39) out += '\n';
  }
  out += '\n';

  // The output is written beside the target, closed at the end of the block and then renamed, so a
  // failed write leaves the target untouched.
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!(file << out) || !file.flush()) {
      std::cerr << "cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
