/*
 * Reads cells back as UTF-8: ShownChar picks one cell's glyph, RowText joins a row, and ScreenText
 * joins and trims the rows.
 */
#include "screen/screen_dump.h"

#include <vector>

#include "lettering/glyph_display.h"
#include "lettering/utf8.h"

namespace natter::screen {

char32_t ShownChar(const VideoMem& v, int col, int row) {
  std::uint8_t c = v.Char(VideoMem::CellNumber(col, row));
  // For column 80, col + 1 would number the next row's first cell, or at row 25 one past the
  // screen.
  bool has_right = col < kColumns;
  std::uint8_t right = has_right ? v.Char(VideoMem::CellNumber(col + 1, row)) : 0;
  return lettering::ShownGlyph(c, has_right, right, v.FontLoaded());
}

std::string RowText(const VideoMem& video, int row) {
  std::string s;
  for (int col = 1; col <= kColumns; ++col) lettering::AppendUtf8(ShownChar(video, col, row), &s);
  return s;
}

// Blank rows between text stay as empty lines; a wholly blank screen gives an empty string.
std::string ScreenText(const VideoMem& video) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kRows; ++row) {
    std::string s = RowText(video, row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    rows.push_back(std::move(s));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const auto& r : rows) {
    out += r;
    out += '\n';
  }
  return out;
}

}  // namespace natter::screen
