#pragma once
// Connections that must succeed: a failed connect is a programming error,
// logged as "connect failed" and ended with abort().

#include <QObject>

#include <cstdlib>

#include "tellog/tellog.h"

namespace gui::internal {

inline void mustConnect(bool connected) {
  if (!connected) {
    LOG_ERROR("Failed: {}", "connect failed");
    std::abort();
  }
}

}  // namespace gui::internal

#define NVK_CONNECT_OR_ABORT(...) \
  ::gui::internal::mustConnect(static_cast<bool>(QObject::connect(__VA_ARGS__)))
