/*
 * Remembers a data file path and loads element records from it. load() picks the given path or the
 * stored one, reads the whole file, decodes it and only then replaces the current table, so a file
 * that fails to decode leaves the lookups as they were. Each failing step fills one error text,
 * which is logged in a single place.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>

#include "codec.h"
#include "nuclid/atoms.h"
#include "registry.h"
#include "tellog/tellog.h"

namespace atoms::depository {

namespace {

// Guards storedPath; getProtobufPath returns a copy so that callers hold no reference after the
// lock is released.
std::mutex pathMutex;
std::string storedPath;

// The file's bytes; false with `error` set when it cannot be read.
bool readFile(const std::string& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  // The overload with an error code reports failures without throwing.
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return false;
  }
  return true;
}

}  // namespace

bool setProtobufPath(std::string_view path) {
  // System calls end a path at its first NUL, so such a path would name a different file.
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::lock_guard lock(pathMutex);
  storedPath = std::string(path);
  return true;
}

std::string getProtobufPath() {
  std::lock_guard lock(pathMutex);
  return storedPath;
}

bool load(std::string_view path) {
  const std::string file = path.empty() ? getProtobufPath() : std::string(path);
  std::string error;
  std::string bytes;
  bool ok = false;
  if (file.empty()) {
    error = "no atoms file path set";
  } else if (file.find('\0') != std::string::npos) {
    error = "path holds a NUL character";
  } else if (readFile(file, bytes, error)) {
    try {
      if (auto records = nuclid::decodeRecords(bytes, error)) {
        nuclid::replaceTable(std::move(*records));
        ok = true;
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (!ok) {
    LOG_ERROR("Failed to load atoms from {}: {}", file, error);
    return false;
  }
  LOG_DEBUG("Loaded {} atoms from {}", nuclid::currentTable().records().size(), file);
  return true;
}

}  // namespace atoms::depository
