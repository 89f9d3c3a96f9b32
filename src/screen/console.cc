/*
 * Turns bytes into cell writes: the cursor is kept relative to the window and converted to a
 * screen cell at each draw. Wrapping and 0Ah both go down through LineFeed, which scrolls on the
 * window's bottom row instead of moving the cursor.
 */
#include "screen/console.h"

#include "base/strings.h"

namespace natter::screen {

void Console::SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kColumns || y2 > kRows || x1 > x2 || y1 > y2) return;
  window_ = Rect{x1, y1, x2, y2};
  x_ = 1;
  y_ = 1;
}

void Console::TextColor(int c) {
  // Blink is rebuilt each time, so a colour up to 15 clears it: 20 over 3Eh gives 30h | 04h | 80h
  // = B4h.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x0F) | (c > 15 ? 0x80 : 0));
}

void Console::TextBackground(int c) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((c & 0x07) << 4));
}

void Console::ClrScr() {
  video_.Fill(window_, attr_);
  x_ = 1;
  y_ = 1;
}

void Console::LineFeed() {
  if (window_.y1 + y_ - 1 >= window_.y2) {
    video_.ScrollUp(window_, attr_);
  } else {
    ++y_;
  }
}

void Console::WriteChar(std::uint8_t c) {
  switch (c) {
    case 0x07:
      return;
    case 0x08:
      if (x_ > 1) --x_;
      return;
    case 0x0A:
      LineFeed();
      return;
    case 0x0D:
      x_ = 1;
      return;
    default:
      break;
  }
  const int n = VideoMem::CellNumber(window_.x1 + x_ - 1, window_.y1 + y_ - 1);
  video_.SetChar(n, c);
  video_.SetAttr(n, attr_);
  // Wraps as soon as the last column is drawn, so x_ never waits beyond the edge.
  if (window_.x1 + x_ - 1 >= window_.x2) {
    x_ = 1;
    LineFeed();
  } else {
    ++x_;
  }
}

void Console::Write(std::string_view bytes) {
  for (char c : bytes) WriteChar(static_cast<std::uint8_t>(c));
}

void Console::WriteLn() {
  WriteChar(0x0D);
  WriteChar(0x0A);
}

void WriteRight(Console& con, const Text& t) {
  if (t.size() < 79) con.Write(base::Spaces(79 - t.size()));
  con.Write(t);
  con.WriteLn();
}

}  // namespace natter::screen
