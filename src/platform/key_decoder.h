// KeyDecoder: turns the bytes a terminal sends into PC keystrokes.
//
// Terminals send plain bytes for ordinary keys, escape sequences (CSI and
// SS3, in the xterm, VT220 and Linux console dialects) for function and
// cursor keys, and UTF-8 for text typed on a national keyboard layout. The
// rest of Natter expects the PC keyboard's keystrokes: a character byte for
// ordinary keys and 256 + scan code for extended keys. This decoder is pure:
// bytes in, keystrokes out, no terminal and no clock. The caller says when
// input has paused (Flush), which turns a lone Esc byte into the Esc key.
//
// Decisions: 7Fh and 08h are both Backspace (8); CR and LF are both Enter
// (13); a modifier on a function or cursor key (Ctrl-Left ...) is dropped;
// an unknown escape sequence is swallowed whole; a non-ASCII character is
// typed as the glyph code that `to_glyph` gives it, and dropped when that is
// 0, except the ZWNJ (U+200C), which is the extended key kKeyZwnj; malformed UTF-8 is dropped byte by byte without losing the next key.
// Bracketed-paste markers are dropped, so pasted text arrives as typed keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace natter::platform {

class KeyDecoder {
 public:
  using ToGlyph = std::uint8_t (*)(char32_t);
  explicit KeyDecoder(ToGlyph to_glyph) : to_glyph_(to_glyph) {}

  // Decodes `bytes`, appending whole keystrokes to `out`. An incomplete
  // escape sequence or UTF-8 character is kept for the next call.
  void Feed(std::string_view bytes, std::vector<KeyStroke>* out);
  // Input has paused: a pending lone Esc becomes the Esc key; any other
  // incomplete sequence is dropped.
  void Flush(std::vector<KeyStroke>* out);
  // True while bytes of an unfinished sequence are held.
  bool Pending() const { return !pending_.empty(); }

 private:
  // Tries to decode one key at the front of `s`; returns the number of
  // bytes used, 0 when more bytes are needed.
  std::size_t DecodeOne(std::string_view s, std::vector<KeyStroke>* out) const;

  ToGlyph to_glyph_;
  std::string pending_;
};

}  // namespace natter::platform
