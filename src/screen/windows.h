// Windows, direct writes, the header box and the transcript.
//
// Two ways of drawing coexist. The console (Platform::Con) keeps a current
// window with a cursor and scrolls it; the windows opened here are set up
// through it. Direct writes put characters straight into cells, right-aligned
// so that a text's last character lands on a given cell, bypassing cursor and
// window: the header, transcript lines and the line editor draw that way.
//
// During a conversation: row 1 blank, rows 2-6 the framed header (black on
// cyan), rows 7-25 the transcript window (white on blue). Every transcript
// line enters at row 25 and scrolls up.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/text.h"
#include "screen/console.h"

namespace natter::screen {

// The window last opened by OpenWindow or OpenFramedWindow (its inner
// rectangle for a framed one); read by the transcript writer and the line
// editor.
inline RecordedWindow& WindowRecord(Console& con) { return con.Record(); }

// Six frame styles, 1-6; each 7 characters of code page 437: top-left,
// horizontal, vertical, bottom-right, top-right, bottom-left, space.
extern const std::array<Text, 7> FrameStyles;  // index 0 unused

void OpenWindow(Console& con, int x1, int y1, int x2, int y2, int fg, int bg);
// REQUIRES: the frame (one cell outside x1..x2, y1..y2) lies on the screen,
// and with a shadow two columns and a row beyond it too.
void OpenFramedWindow(Console& con, int x1, int y1, int x2, int y2, int fg, int bg, bool shadow,
                      int style);
// REQUIRES: x2 > x1, y2 > y1.
void DrawFrame(Console& con, int x1, int y1, int x2, int y2, const Text& style);
void DrawShadow(Console& con, int x1, int y1, int x2, int y2);

// Writes `text` so that its last character lands on (col, row); earlier
// characters run left and, past column 1, on to column 80 of the row above.
// Cells before the screen's first cell are clipped. Attributes unchanged.
void WriteAt(Console& con, int col, int row, const Text& text);
// Writes the `n` bytes at `bytes` right-aligned as WriteAt does, and with
// `set_attr` sets each written cell's attribute to `attr`. REQUIRES: n <= 255.
inline void WriteRightAligned(Console& con, int col, int row, const std::uint8_t* bytes,
                              std::size_t n, bool set_attr, std::uint8_t attr) {
  // Byte i goes to cell last - (n - 1 - i); cells off the screen are left
  // out.
  const int last = VideoMem::CellNumber(col, row);
  const int from = last - static_cast<int>(n) + 1;
  const int first = std::max(from, 0);
  const int end = std::min(last + 1, kCellCount);
  if (first < end) con.Video().SetRun(first, bytes + (first - from), end - first, set_attr, attr);
}
// The same as WriteAt for the `n` bytes at `bytes`. REQUIRES: n <= 255.
inline void WriteAt(Console& con, int col, int row, const std::uint8_t* bytes, std::size_t n) {
  WriteRightAligned(con, col, row, bytes, n, false, 0);
}
// As WriteAt, and sets each written cell's attribute.
void WriteAtAttr(Console& con, int col, int row, const Text& text, std::uint8_t attr);

// The three header lines (23, 75 and 51 glyph-code characters) and the
// 14-character tail of the third, made readable by the set-up step.
struct HeaderTexts {
  Text line1, line2, line3, tail;
};
// Clears the screen, draws the header box with its lines and opens the
// transcript window (rows 7-25, white on blue).
void ShowHeader(Console& con, const HeaderTexts& texts);

// Adds `text` as the newest transcript line at row 25, scrolling the window
// up; a text longer than 80 characters is broken into rows of at most 80
// from its end, between words where a row holds a space. REQUIRES: the
// transcript window is current.
void TranscriptLine(Console& con, const Text& text);

}  // namespace natter::screen
