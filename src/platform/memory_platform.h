// MemoryPlatform: the Platform of Natter's tests.
//
// Keys come from a script, the clock stands still unless a pause advances it,
// and Exit throws ExitRequest so that a test can see the exit code of a
// fatal path without ending the test process. Rows of the screen can be read
// back as text.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace natter::platform {

// Thrown by MemoryPlatform::Exit. Only tests catch it.
struct ExitRequest {
  int code;
};

class MemoryPlatform : public Platform {
 public:
  MemoryPlatform() = default;

  // Queues keystrokes. PushText queues one ordinary key per byte.
  void PushKey(KeyStroke k) { keys_.push_back(k); }
  void PushKeyCode(std::uint16_t code);
  void PushText(std::string_view bytes);
  std::size_t KeysLeft() const { return keys_.size(); }

  void SetTime(const CivilTime& t) { time_ = t; }
  // The topic index's seed; 0 unless set.
  void SetHashSeed(std::uint64_t seed) { seed_ = seed; }
  std::uint64_t HashSeed() override { return seed_; }
  // Runs what the program asked to be done before an interrupting signal
  // ends it (SetEndWork), as a platform does when such a signal comes.
  void InterruptBySignal() { RunEndWork(); }

  // Characters of screen row `row` (1-25), 80 bytes, as stored.
  std::string Row(int row) const;
  // Row without trailing spaces.
  std::string TrimmedRow(int row) const;
  std::uint8_t AttrAt(int col, int row) const;
  int refreshes() const { return refreshes_; }

  void Refresh(bool force) override;
  std::optional<KeyStroke> NextKey() override {
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
  }
  // With the script used up, a read is a test error: it exits with code 99
  // rather than hanging.
  KeyStroke ReadKey() override;
  std::uint64_t NowMs() override { return now_ms_; }
  void PauseMs(unsigned ms) override;
  CivilTime LocalTime() override { return time_; }

 protected:
  void EndProcess(int code) override;

 public:

  // Scripted keys that arrive only after `at_ms` of (paused) time.
  void PushKeyAt(std::uint64_t at_ms, KeyStroke k) { timed_.push_back({at_ms, k}); }

 private:
  struct TimedKey {
    std::uint64_t at_ms;
    KeyStroke key;
  };
  void ReleaseTimedKeys();

  std::deque<KeyStroke> keys_;
  std::vector<TimedKey> timed_;
  CivilTime time_{};
  std::uint64_t seed_ = 0;
  std::uint64_t now_ms_ = 0;
  int refreshes_ = 0;
};

}  // namespace natter::platform
