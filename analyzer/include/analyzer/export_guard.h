#pragma once
// Keeps exceptions inside the engine: every exported function runs its body
// through guardExport, so a caller gets a failure status instead.

#include <exception>
#include <string_view>
#include <utility>

#include "analyzer/status.h"
#include "tellog/tellog.h"

namespace analyzer {

// Inside a catch block: the exception being handled as a failure with code
// UnknownError (61) and the exception's text as its message.
inline Status statusFromCurrentException() noexcept {
  const auto build = [](std::string_view text) noexcept {
    try {
      return Status::failure(text);
    } catch (...) {
      return Status::failure(text.substr(0, Status::kInlineCapacity));
    }
  };
  try {
    throw;
  } catch (const std::exception& error) {
    return build(error.what());
  } catch (...) {
    return build("unknown exception");
  }
}

// Runs `body` (returning a Status, or a value convertible to one) and turns an
// exception that leaves it into a logged failure status.
template <typename Body>
Status guardExport(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    Status status = statusFromCurrentException();
    try {
      LOG_ERROR("Failed: {}, return", status);
    } catch (...) {
    }
    return status;
  }
}

}  // namespace analyzer
