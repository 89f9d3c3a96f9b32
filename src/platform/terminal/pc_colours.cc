/*
 * Chooses how colours are sent and turns PC colour numbers into values a terminal can take.
 * PcColour gives the RGB value, which Nearest256 reduces to a palette entry and DirectColour packs
 * into one number. The functions keep no state, so their order of use is free.
 */
#include "platform/terminal/pc_colours.h"

namespace natter::platform {
namespace {

constexpr int kCubeLevel[6] = {0, 95, 135, 175, 215, 255};

// n must be 16-255: 232 and up are greys from 8 to 238, the rest a 6x6x6 cube, where 124 gives i =
// 108 and so (175, 0, 0).
Rgb Entry256(int n) {
  if (n >= 232) {
    const auto v = static_cast<std::uint8_t>(8 + 10 * (n - 232));
    return {v, v, v};
  }
  const int i = n - 16;
  return {static_cast<std::uint8_t>(kCubeLevel[i / 36]),
          static_cast<std::uint8_t>(kCubeLevel[(i / 6) % 6]),
          static_cast<std::uint8_t>(kCubeLevel[i % 6])};
}

int Square(int x) { return x * x; }

}  // namespace

ColourMode ChooseColourMode(const char* no_color, bool has_colours, int colours) {
  if (no_color != nullptr && *no_color != '\0') return ColourMode::kNone;
  if (!has_colours || colours < 8) return ColourMode::kNone;
  if (colours >= 0x1000000) return ColourMode::kDirect;
  if (colours >= 256) return ColourMode::k256;
  return ColourMode::kPalette;
}

Rgb PcColour(int colour) {
  static constexpr Rgb kPc[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
  return kPc[colour & 15];
}

int Nearest256(Rgb c) {
  int best = 16;
  int best_distance = -1;
  // Dark grey 555555 lands on 240 (88, 88, 88) at distance 27, not on 59 (95, 95, 95) at 300.
  for (int n = 16; n < 256; ++n) {
    const Rgb e = Entry256(n);
    const int d = Square(e.r - c.r) + Square(e.g - c.g) + Square(e.b - c.b);
    if (best_distance < 0 || d < best_distance) {
      best = n;
      best_distance = d;
    }
  }
  return best;
}

int DirectColour(Rgb c) {
  const int v = (c.r << 16) | (c.g << 8) | c.b;
  return v < 8 ? 8 : v;
}

}  // namespace natter::platform
