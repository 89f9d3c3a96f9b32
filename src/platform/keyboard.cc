#include "platform/keyboard.h"

namespace natter::platform {

bool KeyWaiting(Platform& p) { return p.KeyWaiting(); }

std::uint16_t ReadKeyCode(Platform& p, std::uint8_t* ch) {
  const KeyStroke k = p.ReadKey();
  if (ch != nullptr) *ch = k.ch;
  return k.Code();
}

std::uint16_t GetKeyCode(Platform& p) { return ReadKeyCode(p, nullptr); }

std::uint16_t WaitKey(Platform& p, std::uint16_t steps) {
  if (steps > 0) p.Refresh(true);
  for (std::uint16_t i = 0; i < steps; ++i) {
    p.PauseMs(1);
    if (p.KeyWaiting()) return GetKeyCode(p);
  }
  return 0;
}

void PauseForReading(Platform& p, std::uint16_t steps) {
  if (steps > 0) p.Refresh(true);
  for (std::uint16_t i = 0; i < steps; ++i) {
    p.PauseMs(1);
    if (const std::optional<KeyStroke> key = p.NextKey()) {
      if (key->ch <= ' ') p.ReadKey();
      return;
    }
  }
}

}  // namespace natter::platform
