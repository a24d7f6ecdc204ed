#pragma once
// Helpers shared by the reader harnesses: a quiet logger and a private scratch
// folder where readers that take a path find the fuzzer's input.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "tellog/tellog.h"

namespace fuzz {

// Silences the engine's logger; a reader's failure messages are not findings.
inline void quietLogs() { tellog::setLevel(6); }

// A folder of this process, removed when the process ends.
inline const std::string& scratchDir() {
  // Never destroyed: the exit handler that removes the folder still reads it.
  static const std::string* dir = [] {
    auto* pattern = new std::string((std::filesystem::temp_directory_path() / "nivarel-fuzz-XXXXXX").string());
    if (mkdtemp(pattern->data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchDir(), ec);
    });
    return pattern;
  }();
  return *dir;
}

// Writes the bytes to `name` in the scratch folder and returns the file's path.
inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratchDir() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size > 0 && std::fwrite(data, 1, size, file) != size) {
    std::perror(path.c_str());
    std::abort();
  }
  std::fclose(file);
  return path;
}

inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
