#pragma once
// The system's exception: a message with the place it was thrown from. Throw it
// where an error of a lower layer (the file system, a parser) cannot be
// reported as a status; catch it as std::exception.

#include <cstdio>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace exception_detail {
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// For compilers whose standard library lacks std::source_location (clang 14 with libstdc++, the fuzz build).
struct SourceLocation {
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
    return SourceLocation{file, line};
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return static_cast<unsigned>(line_); }
  const char* file_ = "";
  int line_ = 0;
};
#endif
}  // namespace exception_detail

class Exception : public std::exception {
 public:
  explicit Exception(std::string_view message,
                     exception_detail::SourceLocation location = exception_detail::SourceLocation::current()) {
    const char* file = location.file_name() ? location.file_name() : "";
    const int length = std::snprintf(buffer_, sizeof(buffer_), "[%s:%d] %.*s", file,
                                     static_cast<int>(location.line()), static_cast<int>(message.size()),
                                     message.data());
    if (length > 0 && length < static_cast<int>(sizeof(buffer_))) {
      text_.assign(buffer_, static_cast<std::size_t>(length));
    } else {
      text_.assign(message);
    }
  }
  ~Exception() override = default;

  const char* what() const noexcept override { return text_.c_str(); }

 private:
  static inline thread_local char buffer_[512];
  std::string text_;
};
