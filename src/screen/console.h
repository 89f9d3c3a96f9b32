// Console: the window-aware text output that Natter's "standard output" is.
//
// It keeps a current window (a rectangle of the screen), a cursor relative
// to the window's top-left cell (1,1) and a current attribute, and writes
// into VideoMem. Text written at the cursor wraps at the window's right edge;
// a line end at the window's bottom row scrolls the window up one row and
// fills the freed row with spaces in the current attribute.
//
// Control bytes behave as on a PC console: 0Dh returns to column 1, 0Ah
// goes down a row (scrolling at the bottom), 08h moves one cell left, 07h is
// the bell and draws nothing. Every other byte is drawn as a cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "screen/video_mem.h"

namespace natter::screen {

// The window that the last window-opening operation recorded (WinX, WinY,
// WinWidth, WinHeight). Kept beside the console so each screen has its own.
struct RecordedWindow {
  int x = 1, y = 1, width = kColumns, height = kRows;
};

class Console {
 public:
  explicit Console(VideoMem& video) : video_(video) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Makes the rectangle (screen coordinates, inclusive) the current window
  // and puts the cursor at its (1,1). An invalid rectangle is ignored.
  void SetWindow(int x1, int y1, int x2, int y2);
  const Rect& Window() const { return window_; }
  RecordedWindow& Record() { return record_; }
  // The cells this console writes into.
  VideoMem& Video() { return video_; }

  // Foreground c: bits 0-3 of the attribute become c's low four bits; a value
  // above 15 also sets the blink bit 7. Background c: bits 4-6 become c's low
  // three bits, so 11 gives cyan.
  void TextColor(int c);
  void TextBackground(int c);
  std::uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(std::uint8_t a) { attr_ = a; }

  // Fills the window with spaces in the current attribute; cursor to (1,1).
  void ClrScr();
  // Window-relative; a position outside the window is ignored.
  void GotoXY(int x, int y) {
    const int width = window_.x2 - window_.x1 + 1;
    const int height = window_.y2 - window_.y1 + 1;
    if (x < 1 || y < 1 || x > width || y > height) return;
    x_ = x;
    y_ = y;
  }
  int WhereX() const { return x_; }
  int WhereY() const { return y_; }

  void Write(std::string_view bytes);
  void Write(const Text& t) { Write(t.view()); }
  void Write(const char* s) { Write(std::string_view(s)); }
  void WriteChar(std::uint8_t c);
  // Line end: carriage return and line feed.
  void WriteLn();
  void WriteLn(std::string_view bytes) {
    Write(bytes);
    WriteLn();
  }
  void WriteLn(const Text& t) { WriteLn(t.view()); }
  void WriteLn(const char* s) { WriteLn(std::string_view(s)); }

 private:
  void LineFeed();

  VideoMem& video_;
  Rect window_{};
  RecordedWindow record_{};
  int x_ = 1;
  int y_ = 1;
  std::uint8_t attr_ = 0x07;
};

// Writes `t` right-aligned in a 79-character field on the console, then a
// line end.
void WriteRight(Console& con, const Text& t);

}  // namespace natter::screen
