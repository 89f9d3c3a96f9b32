// The PC's 16 text colours on a terminal.
//
// A terminal's own first 16 colours are whatever its palette says, so
// "white on blue" may come out grey on pale blue. Where the terminal has 256
// colours, the entries 16-255 follow one fixed scheme in every terminal, and
// the PC colours are drawn with the nearest of those (each channel within
// 10 of its value); where its terminfo entry has direct colour, with their
// exact values. Otherwise the terminal's 8 or 16 colours are used, bright
// foregrounds as bold when there are only 8. NO_COLOR (set and not empty)
// draws without colour; the cells and their places stay the same.
#pragma once

#include <cstdint>

namespace natter::platform {

enum class ColourMode {
  kNone,     // NO_COLOR, or a terminal without colours
  kPalette,  // the terminal's own 8 or 16 colours
  k256,      // the fixed entries 16-255 of a 256-colour terminal
  kDirect,   // 24-bit values
};

// `no_color` is getenv("NO_COLOR"); `colours` what terminfo says (COLORS).
ColourMode ChooseColourMode(const char* no_color, bool has_colours, int colours);

struct Rgb {
  std::uint8_t r, g, b;
};

// The PC's value for colour 0-15 (blue 0000AA, brown AA5500, ...).
Rgb PcColour(int colour);

// The entry 16-255 of the 256-colour scheme nearest to `c`.
int Nearest256(Rgb c);

// The colour number of `c` for a direct-colour terminal: 0xRRGGBB, except
// that numbers below 8 name palette colours there, so black is sent as
// 0x000008.
int DirectColour(Rgb c);

}  // namespace natter::platform
