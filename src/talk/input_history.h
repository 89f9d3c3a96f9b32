// The input history of reply selection: the last three lines that were
// answered from a topic, newest first.
//
// Only a topic answer pushes a line, and the recall reply brings back the
// oldest line held, so the person hears, now and then, something they said
// a few topics ago. Lines beyond Count keep stale text and are never read.
#pragma once

#include <array>
#include <cstdint>

#include "base/text.h"

namespace natter::talk {

struct InputHistory {
  static constexpr std::uint8_t kLines = 3;
  static constexpr std::size_t kLineMax = 80;

  std::uint8_t Count = 0;
  std::array<Text, kLines> Lines{};  // Lines[0] is the newest

  void ClearHistory() { Count = 0; }
  bool HistoryEmpty() const { return Count == 0; }
  // Shifts the lines down one place and makes `text` (cut to 80 bytes) the
  // newest; the oldest falls out once three are held.
  void PushHistory(const Text& text);
  // The oldest line held. REQUIRES: !HistoryEmpty().
  const Text& OldestHistory() const;
};

}  // namespace natter::talk
