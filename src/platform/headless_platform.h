// HeadlessPlatform: Natter without a terminal, for the one path that must
// work when output goes to a pipe or a file: the "/?" help text.
//
// The screen is drawn in memory as usual; when the process ends, the screen
// is written as UTF-8 text to standard output (or to standard error when
// the exit code reports a failure). There are no keys: a read
// finds the input closed and ends the program with the usage exit code.
#pragma once

#include "platform/platform.h"

namespace natter::platform {

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform() = default;

  void Refresh(bool) override {}
  std::optional<KeyStroke> NextKey() override { return std::nullopt; }
  KeyStroke ReadKey() override;
  std::uint64_t NowMs() override;
  void PauseMs(unsigned) override {}
  CivilTime LocalTime() override;

 protected:
  void EndProcess(int code) override;
};

// The local calendar time of the system clock.
CivilTime SystemLocalTime();
// A monotonic millisecond clock.
std::uint64_t MonotonicMs();

}  // namespace natter::platform
