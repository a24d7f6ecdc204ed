#pragma once
// Base of a process-wide object: `class Settings : public Singleton<Settings>`.
// Make the constructors private or protected and befriend Singleton<Settings>;
// reach the object only through Settings::instance().

#include <tuple>
#include <utility>

template <typename T>
class Singleton {
 public:
  // The one object, built by the first call with that call's arguments
  // (arguments of later calls are ignored) and destroyed at process exit.
  template <typename... Args>
  static T* instance(Args&&... args) {
    auto arguments = std::forward_as_tuple(std::forward<Args>(args)...);
    using Arguments = decltype(arguments);
    return &object(
        [](void* packed) -> T {
          return std::apply([](auto&&... values) -> T { return T(std::forward<decltype(values)>(values)...); },
                            std::move(*static_cast<Arguments*>(packed)));
        },
        &arguments);
  }

  virtual ~Singleton() = default;

 protected:
  Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  // One static for every argument list, so all instance() calls share the object.
  static T& object(T (*make)(void*), void* packed) {
    static T value = make(packed);
    return value;
  }
};
