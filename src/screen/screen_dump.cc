#include "screen/screen_dump.h"

#include <vector>

#include "screen/glyph_display.h"
#include "screen/utf8.h"

namespace natter::screen {

std::string RowText(const VideoMem& video, int row) {
  std::string s;
  for (int col = 1; col <= kColumns; ++col) AppendUtf8(ShownChar(video, col, row), &s);
  return s;
}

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
