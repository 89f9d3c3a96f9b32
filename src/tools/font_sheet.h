// The font sheet: a picture of the glyph code's font, for people.
//
// The sheet shows the 128 glyph slots 80h-FFh as a grid of 16 columns (the
// low hex digit) by 8 rows (the high one), each glyph magnified kSheetScale
// times on a white cell with its baseline row tinted; the frame codes
// B0h-DFh, which keep the adapter's shapes, are grey. Below the grid a few
// Persian lines are set in the font, cell beside cell as the screen shows
// them, so that the joins can be seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace natter::tools {

inline constexpr int kSheetScale = 3;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kSheetPaper{255, 255, 255};
inline constexpr Rgb kSheetInk{0, 0, 0};
inline constexpr Rgb kSheetBaseline{214, 230, 255};
inline constexpr Rgb kSheetUnloaded{200, 200, 200};
inline constexpr Rgb kSheetGrid{150, 150, 150};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row-major from the top-left
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct Point {
  int x = 0, y = 0;
};

// The sheet's picture; always the same for the same font.
Image DrawFontSheet();

// The top-left pixel of code c's magnified glyph in the sheet.
// REQUIRES: 80h <= c <= FFh.
Point SheetGlyphOrigin(int c);

// Writes `image` as an 8-bit RGB PNG. False with a reason on failure.
bool WritePng(const Image& image, const std::string& path, std::string* error);

}  // namespace natter::tools
