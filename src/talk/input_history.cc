/*
 * Shifts the held lines from the oldest place upwards, so that none is overwritten before it has
 * been copied.
 */
#include "talk/input_history.h"

#include <cassert>

namespace natter::talk {

void InputHistory::PushHistory(const Text& text) {
  Lines[2] = Lines[1];
  Lines[1] = Lines[0];
  Lines[0] = text;
  Lines[0].Cut(kLineMax);
  if (Count < kLines) ++Count;
}

const Text& InputHistory::OldestHistory() const {
  assert(Count >= 1);
  return Lines[Count - 1];
}

}  // namespace natter::talk
