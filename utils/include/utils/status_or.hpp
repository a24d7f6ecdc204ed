#pragma once
// A value or the status that explains why there is none. Return it from
// operations that produce a value on success.

#include <fmt/core.h>
#include <fmt/format.h>

#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "utils/status.hpp"

namespace stelo {

template <typename T, typename Status>
class StatusOr {
 public:
  using value_type = T;
  using status_type = Status;

  // Holds the default failure with an empty message.
  StatusOr() : status_(Status::failure(std::string_view())) { has_status_ = true; }
  StatusOr(const T& value) { construct_value(value); }
  StatusOr(T&& value) { construct_value(std::move(value)); }
  StatusOr(const Status& status) {
    Status copy(status);
    construct_status(std::move(copy));
  }
  StatusOr(Status&& status) { construct_status(std::move(status)); }

  StatusOr(const StatusOr& other) : status_(other.status_) {
    if (other.has_value_) construct_value(other.value_);
    has_status_ = other.has_status_;
  }
  StatusOr(StatusOr&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (other.has_value_) {
      construct_value(std::move(other.value_));
    } else if (other.has_status_) {
      construct_status(std::move(other.status_));
    }
  }
  StatusOr& operator=(const StatusOr& other) {
    if (this != &other) {
      destroy();
      status_ = other.status_;
      if (other.has_value_) construct_value(other.value_);
      has_status_ = other.has_status_;
    }
    return *this;
  }
  StatusOr& operator=(StatusOr&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (this != &other) {
      destroy();
      if (other.has_value_) {
        construct_value(std::move(other.value_));
      } else if (other.has_status_) {
        construct_status(std::move(other.status_));
      }
    }
    return *this;
  }
  ~StatusOr() { destroy(); }

  // True when a value is held.
  bool ok() const noexcept { return has_value_; }
  bool hasValue() const noexcept { return has_value_; }
  bool hasStatus() const noexcept { return has_status_; }

  // Only while hasValue().
  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }
  T& operator*() & { return value_; }
  const T& operator*() const& { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  // The held status; a success while a value is held.
  const Status& status() const& noexcept { return status_; }
  Status&& status() && noexcept { return std::move(status_); }

  // Holds `status` from now on (its message is moved in).
  void construct_status(Status&& status) {
    destroy();
    status_ = std::move(status);
    has_value_ = false;
    has_status_ = true;
  }

  // Releases what is held and clears its flag; nothing when neither is held.
  void destroy() {
    if (has_value_) {
      value_.~T();
      has_value_ = false;
    } else if (has_status_) {
      Status released(std::move(status_));
      has_status_ = false;
    }
  }

 private:
  template <typename U>
  void construct_value(U&& value) {
    ::new (static_cast<void*>(std::addressof(value_))) T(std::forward<U>(value));
    has_value_ = true;
  }

  union {
    T value_;
  };
  Status status_;
  bool has_value_ = false;
  bool has_status_ = false;
};

}  // namespace stelo

// A StatusOr formats as its value (stream insertion) or else as its status message.
template <typename T, typename Status>
struct fmt::formatter<stelo::StatusOr<T, Status>> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const stelo::StatusOr<T, Status>& result, FormatContext& ctx) const -> decltype(ctx.out()) {
    if (result.hasValue()) {
      std::ostringstream stream;
      stream << result.value();
      const std::string text = stream.str();
      return fmt::formatter<std::string_view>::format(std::string_view(text), ctx);
    }
    return fmt::formatter<std::string_view>::format(result.status().message(), ctx);
  }
};
