#pragma once
// The system's exception: a message with the place it was thrown from. Throw it
// where an error of a lower layer (the file system, a parser) cannot be
// reported as a status; catch it as std::exception.

#include <cstdio>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

class Exception : public std::exception {
 public:
  explicit Exception(std::string_view message, std::source_location location = std::source_location::current()) {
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
