#include "platform/keyboard.h"

#include <optional>

namespace natter::platform {

bool KeyWaiting(Platform& p) { return p.KeyWaiting(); }

std::uint16_t ReadKeyCode(Platform& p, std::uint8_t* ch) {
  const KeyStroke k = p.ReadKey();
  if (ch != nullptr) *ch = k.ch;
  return k.Code();
}

std::uint16_t GetKeyCode(Platform& p) { return ReadKeyCode(p, nullptr); }

namespace {

// Up to `steps` pauses of one millisecond, each followed by a look at the
// keyboard: the key that ended the wait, not taken, or none.
std::optional<KeyStroke> KeyWithin(Platform& p, std::uint16_t steps) {
  if (steps > 0) p.Refresh(true);
  for (std::uint16_t i = 0; i < steps; ++i) {
    p.PauseMs(1);
    if (std::optional<KeyStroke> key = p.NextKey()) return key;
  }
  return std::nullopt;
}

}  // namespace

std::uint16_t WaitKey(Platform& p, std::uint16_t steps) {
  return KeyWithin(p, steps) ? GetKeyCode(p) : 0;
}

void PauseForReading(Platform& p, std::uint16_t steps) {
  const std::optional<KeyStroke> key = KeyWithin(p, steps);
  if (key && key->ch <= ' ') p.ReadKey();
}

}  // namespace natter::platform
