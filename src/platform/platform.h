// Platform: everything Natter's logic needs from the machine it runs on.
//
// The logic never touches the terminal, the clock, the heap or the process
// directly; it goes through one Platform. The screen (cells and the
// window-aware console on them) is the same model on every platform; what
// differs is how it is shown, where keys come from, what time it is and how
// the process ends.
//
// Implementations: TerminalPlatform (ncursesw, the real program) and
// MemoryPlatform (tests: scripted keys, a fixed clock, exit captured).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/memory_budget.h"
#include "screen/console.h"
#include "screen/video_mem.h"

namespace natter::platform {

// 64 bits from the system's random source (getrandom), or the number in the
// environment variable NATTER_HASH_SEED when it is set, so that a test can
// run the program under chosen seeds.
std::uint64_t SystemHashSeed();

// One keystroke as the PC keyboard service gives it: the character (0 for an
// extended key) and the scan code (only meaningful for extended keys).
struct KeyStroke {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  // Ordinary keys give their character code, extended keys 256 + scan code.
  std::uint16_t Code() const { return ch != 0 ? ch : static_cast<std::uint16_t>(256 + scan); }
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Local calendar time as the log prints it; day_of_week 0 is Sunday.
struct CivilTime {
  int year = 1980, month = 1, day = 1, day_of_week = 2;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Platform {
 public:
  Platform() : console_(video_) {}
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  screen::VideoMem& Video() { return video_; }
  const screen::VideoMem& Video() const { return video_; }
  screen::Console& Con() { return console_; }
  MemoryBudget& Memory() { return memory_; }

  // Shows what changed in the cells. Cheap to call often: a terminal
  // platform draws at most about 60 times a second unless `force`.
  virtual void Refresh(bool force = false) = 0;

  // The keystroke that ReadKey would give next, when one is waiting;
  // consumes nothing.
  virtual std::optional<KeyStroke> NextKey() = 0;
  bool KeyWaiting() { return NextKey().has_value(); }
  // Waits for the next keystroke and consumes it. The screen is shown
  // before the wait.
  virtual KeyStroke ReadKey() = 0;

  // Milliseconds on a clock that never goes back.
  virtual std::uint64_t NowMs() = 0;
  virtual void PauseMs(unsigned ms) = 0;
  virtual CivilTime LocalTime() = 0;

  virtual std::unique_ptr<InputFile> OpenInput(const std::string& path, int* error) {
    return OpenPosixInput(path, error);
  }
  // A log file: an existing regular file opened to append and read, or a
  // new one (see OpenPosixLog).
  virtual std::unique_ptr<OutputFile> OpenOutput(const std::string& path, int* error) {
    return OpenPosixLog(path, error);
  }
  // Whether a new file can be made in `folder` ("" is the current folder).
  virtual bool CanCreateIn(const std::string& folder) { return PosixCanCreateIn(folder); }

  // The seed of the topic index's hash, different in every run, so that no
  // knowledge base can be built to make its keywords collide. Nothing the
  // program shows or writes depends on it.
  virtual std::uint64_t HashSeed() { return SystemHashSeed(); }

  // What must be done before the process ends on an interrupting signal
  // (SIGINT, SIGTERM, SIGHUP): the conversation log's footer. The platform
  // runs it from the main flow, never from a signal handler, and forgets it
  // first; an empty function clears it.
  void SetEndWork(std::function<void()> work) { end_work_ = std::move(work); }

  // Ends the process with `code` after restoring the terminal; what the
  // screen shows stays readable afterwards.
  [[noreturn]] void Exit(int code) {
    EndProcess(code);
    std::abort();  // EndProcess never returns; this tells the compiler so
  }

 protected:
  void RunEndWork() {
    std::function<void()> work = std::move(end_work_);
    end_work_ = nullptr;
    if (work) work();
  }
  // Restores the terminal and ends the process, or (in tests) throws.
  // Must not return.
  virtual void EndProcess(int code) = 0;

 private:
  screen::VideoMem video_;
  screen::Console console_;
  MemoryBudget memory_;
  std::function<void()> end_work_;
};

}  // namespace natter::platform
