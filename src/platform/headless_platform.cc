/*
 * Stands in for a terminal: time comes from the system clocks, a key read ends the program, and
 * the screen held in memory is printed once, as the process ends.
 */
#include "platform/headless_platform.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "screen/screen_dump.h"

namespace natter::platform {

CivilTime SystemLocalTime() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::localtime_r(&ts.tv_sec, &tm);
  CivilTime t;
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.day_of_week = tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  // A hundredth is 10,000,000 ns, so 987,654,321 ns gives 98; the division truncates and the
  // result stays within 0-99.
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

std::uint64_t MonotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before multiplying, so the product is computed in 64 bits; 5 s and 999,999,999 ns give
  // 5999.
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

KeyStroke HeadlessPlatform::ReadKey() {
  std::fputs("natter: no keyboard: standard input is not a terminal\n", stderr);
  Exit(2);
}

std::uint64_t HeadlessPlatform::NowMs() { return MonotonicMs(); }

CivilTime HeadlessPlatform::LocalTime() { return SystemLocalTime(); }

void HeadlessPlatform::EndProcess(int code) {
  // The help text is the program's output; anything that ends in a failure
  // is a message for the person, who reads standard error.
  std::FILE* out = code == 0 ? stdout : stderr;
  const std::string text = screen::ScreenText(Video());
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  std::exit(code);
}

}  // namespace natter::platform
