#pragma once
// A connection that must succeed: a failed connect is a programming error,
// logged as "connect failed" and ended with abort().

#include <QObject>

#include <cstdlib>

#include "tellog/tellog.h"

#define NVK_CONNECT_OR_ABORT(...)                         \
  do {                                                    \
    if (!QObject::connect(__VA_ARGS__)) {                 \
      LOG_ERROR("Failed: {}", "connect failed");          \
      std::abort();                                       \
    }                                                     \
  } while (false)
