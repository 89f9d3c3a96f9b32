// Keyboard: key codes for the rest of Natter.
//
// A key that produces a character gives its code 1-255; an extended key
// (function and cursor keys) gives 256 + its PC scan code. 0 is never a key:
// WaitKey returns it when no key came in time.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace natter::platform {

enum KeyCode : std::uint16_t {
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyCtrlY = 25,
  kKeyEsc = 27,
  kKeyF1 = 256 + 0x3B,
  kKeyF8 = 256 + 0x42,
  kKeyF9 = 256 + 0x43,
  kKeyHome = 256 + 0x47,
  kKeyUp = 256 + 0x48,
  kKeyPageUp = 256 + 0x49,
  kKeyLeft = 256 + 0x4B,
  kKeyRight = 256 + 0x4D,
  kKeyEnd = 256 + 0x4F,
  kKeyDown = 256 + 0x50,
  kKeyPageDown = 256 + 0x51,
  kKeyInsert = 256 + 0x52,
  kKeyDel = 256 + 0x53,
  // The zero-width non-joiner of a Persian keyboard layout, which has no
  // glyph code: the key decoder gives it the code of Alt-Space.
  kKeyZwnj = 256 + 0x39,
};

// True when a keystroke waits; consumes nothing.
bool KeyWaiting(Platform& p);
// Waits for a keystroke and consumes it. *ch gets the character, 0 for an
// extended key.
std::uint16_t ReadKeyCode(Platform& p, std::uint8_t* ch);
std::uint16_t GetKeyCode(Platform& p);
// Up to `steps` pauses of one millisecond, each followed by a test for a
// key; a key ends the wait at once and is consumed. 0 when none came.
std::uint16_t WaitKey(Platform& p, std::uint16_t steps);
// As WaitKey, for a screen that is only there to be read, with no word of
// a key on it. A key that types a character ends the wait and stays for the
// next read, so a person who starts typing before the wait is over loses
// no letter; any other key (Enter, Esc, space, a function or cursor key)
// only ends the wait and is consumed.
void PauseForReading(Platform& p, std::uint16_t steps);

}  // namespace natter::platform
