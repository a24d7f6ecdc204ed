#pragma once
// File-system helpers.

#include <filesystem>
#include <string>
#include <system_error>

#include "utils/exception.hpp"

namespace file {

// A file-system error raised again as the system's Exception, keeping the system's error: catch it
// where a message names the reason ("Permission denied").
class FileSystemError : public Exception {
 public:
  explicit FileSystemError(
      const std::filesystem::filesystem_error& error,
      exception_detail::SourceLocation location = exception_detail::SourceLocation::current())
      : Exception(error.what(), location), code_(error.code()) {}

  const std::error_code& code() const noexcept { return code_; }

 private:
  std::error_code code_;
};

// Whether `path` names a regular file (following links); false on any error.
inline bool isRegularFile(const std::string& path) noexcept {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Whether anything exists at `path`; false on any error.
inline bool exists(const std::string& path) noexcept {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// Creates the folder `path` with all missing parents. True when anything (a
// folder or a file) already exists there. A file-system error is thrown as
// FileSystemError with the error's text.
inline bool mkdirs(const std::string& path) {
  try {
    const std::filesystem::file_status status = std::filesystem::status(path);
    if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::none)
      return true;
    return std::filesystem::create_directories(path);
  } catch (const std::filesystem::filesystem_error& error) {
    throw FileSystemError(error);
  }
}

}  // namespace file
