#pragma once
// Time texts for log lines: a time point as local time, and an elapsed span in words.

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace timer {

class Timer {
 public:
  // `point` as local time in `pattern` (strftime conversions); a pattern ending
  // in ":%MS" ends in the milliseconds as three digits, e.g. with
  // "%Y-%m-%d %H:%M:%S:%MS": 2024-05-17 09:03:27:041.
  static std::string getFormattedTime(std::chrono::system_clock::time_point point, const std::string& pattern) {
    using namespace std::chrono;
    const std::int64_t seconds = duration_cast<std::chrono::seconds>(point.time_since_epoch()).count();
    const std::int64_t millis = duration_cast<milliseconds>(point.time_since_epoch()).count() - 1000 * seconds;

    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);

    static constexpr std::string_view kMillisToken = ":%MS";
    const bool withMillis = std::string_view(pattern).ends_with(kMillisToken);
    const std::string calendar = withMillis ? pattern.substr(0, pattern.size() - 3) : pattern;

    std::string text;
    if (!calendar.empty()) {
      std::vector<char> buffer(64 + 4 * calendar.size());
      std::size_t length = 0;
      while ((length = std::strftime(buffer.data(), buffer.size(), calendar.c_str(), &local)) == 0 &&
             buffer.size() < 65536) {
        buffer.resize(buffer.size() * 4);
      }
      text.assign(buffer.data(), length);
    }
    if (withMillis) text += fmt::format("{:03}", millis);
    return text;
  }

  // The span from `start` to `end` in words, from the largest non-zero unit
  // down to milliseconds, e.g. "1 minutes, 1 seconds, 7 milliseconds".
  static std::string getFormattedElapsedTime(std::chrono::system_clock::time_point start,
                                             std::chrono::system_clock::time_point end) {
    const std::int64_t d = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    const std::int64_t hoursTotal = d / 3'600'000'000'000LL;
    const std::int64_t millis = d / 1'000'000LL - 1000 * (d / 1'000'000'000LL);
    const std::int64_t seconds = d / 1'000'000'000LL - 60 * (d / 60'000'000'000LL);
    const std::int64_t minutes = d / 60'000'000'000LL - 60 * hoursTotal;
    const std::int64_t days = hoursTotal / 24;
    const std::int64_t hours = hoursTotal - 24 * days;

    std::string text;
    bool started = false;
    const auto unit = [&](std::int64_t value, std::string_view name, bool last) {
      if (!started && value == 0) return;
      started = true;
      text += fmt::format("{} {}", value, name);
      if (!last) text += ", ";
    };
    unit(days, "days", false);
    unit(hours, "hours", false);
    unit(minutes, "minutes", false);
    unit(seconds, "seconds", false);
    unit(millis, "milliseconds", true);
    return started ? text : std::string("0 milliseconds");
  }
};

}  // namespace timer
