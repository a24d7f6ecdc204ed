/*
 * Checks two text forms of time: a time point printed through a pattern, where %MS gives the
 * milliseconds, and a span spelled out in units. Points are built from local calendar fields, so
 * the expected strings hold in any time zone.
 */
#include "utils/timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace {

using namespace std::chrono;
using timer::Timer;

system_clock::time_point localTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&tm));
}

TEST(TimerTest, FormattedTimeWithZeroPaddedMilliseconds) {
  // The extra 999 microseconds show that fractions are cut, not rounded: 41.999 ms prints as 041.
  const auto point = localTime(2024, 5, 17, 9, 3, 27) + milliseconds(41) + microseconds(999);
  EXPECT_EQ(Timer::getFormattedTime(point, "%Y-%m-%d %H:%M:%S:%MS"), "2024-05-17 09:03:27:041");
  EXPECT_EQ(Timer::getFormattedTime(localTime(2024, 1, 2, 23, 0, 0), "%Y-%m-%d %H:%M:%S:%MS"),
            "2024-01-02 23:00:00:000");
  EXPECT_EQ(Timer::getFormattedTime(point, "%H:%M"), "09:03");
}

TEST(TimerTest, ElapsedTimeInWords) {
  struct Case {
    nanoseconds span;
    const char* text;
  };
  // Output starts at the largest non-zero unit and keeps zeros below it: 61007 ms is 60000 + 1000
  // + 7.
  const Case cases[] = {
      {nanoseconds(0), "0 milliseconds"},
      {microseconds(999), "0 milliseconds"},
      {milliseconds(5), "5 milliseconds"},
      {milliseconds(1500), "1 seconds, 500 milliseconds"},
      {milliseconds(61007), "1 minutes, 1 seconds, 7 milliseconds"},
      {hours(1), "1 hours, 0 minutes, 0 seconds, 0 milliseconds"},
      {hours(25), "1 days, 1 hours, 0 minutes, 0 seconds, 0 milliseconds"},
      {hours(48) + seconds(3), "2 days, 0 hours, 0 minutes, 3 seconds, 0 milliseconds"},
  };
  const auto start = system_clock::now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Timer::getFormattedElapsedTime(start, start + duration_cast<system_clock::duration>(c.span)), c.text);
  }
}

}  // namespace
