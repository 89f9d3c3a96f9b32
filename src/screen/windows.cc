#include "screen/windows.h"

#include <algorithm>

namespace natter::screen {
namespace {

Text Style(std::uint8_t tl, std::uint8_t h, std::uint8_t v, std::uint8_t br, std::uint8_t tr,
           std::uint8_t bl) {
  const std::uint8_t b[7] = {tl, h, v, br, tr, bl, 0x20};
  return Text::FromBytes(b, 7);
}

void PutChar(Console& con, int col, int row, std::uint8_t c) {
  if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
  con.Video().SetChar(VideoMem::CellNumber(col, row), c);
}

}  // namespace

const std::array<Text, 7> FrameStyles = {
    Text(),
    Style(0xC9, 0xCD, 0xBA, 0xBC, 0xBB, 0xC8),  // double line
    Style(0xDA, 0xC4, 0xB3, 0xD9, 0xBF, 0xC0),  // single line
    Style(0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0),  // light shade
    Style(0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1),  // medium shade
    Style(0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2),  // dark shade
    Style(0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB),  // full block
};

void OpenWindow(Console& con, int x1, int y1, int x2, int y2, int fg, int bg) {
  con.SetWindow(x1, y1, x2, y2);
  con.TextColor(fg);
  con.TextBackground(bg);
  con.ClrScr();
  con.Record() = RecordedWindow{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

void OpenFramedWindow(Console& con, int x1, int y1, int x2, int y2, int fg, int bg, bool shadow,
                      int style) {
  con.SetWindow(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  con.TextColor(fg);
  con.TextBackground(bg);
  con.ClrScr();
  con.Record() = RecordedWindow{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
  con.SetWindow(x1, y1, x2, y2);
  con.ClrScr();
  DrawFrame(con, x1 - 1, y1 - 1, x2 + 1, y2 + 1, FrameStyles[static_cast<std::size_t>(style)]);
  if (shadow) DrawShadow(con, x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

void DrawFrame(Console& con, int x1, int y1, int x2, int y2, const Text& style) {
  PutChar(con, x1, y1, style[0]);
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    PutChar(con, x, y1, style[1]);
    PutChar(con, x, y2, style[1]);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    PutChar(con, x1, y, style[2]);
    PutChar(con, x2, y, style[2]);
  }
  PutChar(con, x2, y2, style[3]);
  PutChar(con, x2, y1, style[4]);
  PutChar(con, x1, y2, style[5]);
}

void DrawShadow(Console& con, int x1, int y1, int x2, int y2) {
  auto darken = [&con](int col, int row) {
    if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
    const int n = VideoMem::CellNumber(col, row);
    // AND 09h: black background, no blink; the foreground keeps bits 0 and 3.
    con.Video().SetAttr(n, static_cast<std::uint8_t>(con.Video().Attr(n) & 0x09));
  };
  for (int x = x1 + 2; x <= x2 + 2; ++x) darken(x, y2 + 1);
  for (int y = y1 + 1; y <= y2; ++y) {
    darken(x2 + 1, y);
    darken(x2 + 2, y);
  }
}

void WriteAt(Console& con, int col, int row, const Text& text) {
  WriteAt(con, col, row, text.data(), text.size());
}

void WriteAtAttr(Console& con, int col, int row, const Text& text, std::uint8_t attr) {
  WriteRightAligned(con, col, row, text.data(), text.size(), true, attr);
}

void ShowHeader(Console& con, const HeaderTexts& texts) {
  con.TextBackground(1);
  con.ClrScr();
  OpenFramedWindow(con, 2, 3, 79, 5, 0, 11, false, 2);
  WriteAtAttr(con, 52, 3, texts.line1, 0x30);
  WriteAtAttr(con, 78, 4, texts.line2, 0x30);
  WriteAtAttr(con, 73, 5, texts.line3 + texts.tail, 0x30);
  OpenWindow(con, 1, 7, 80, 25, 15, 1);
}

void TranscriptLine(Console& con, const Text& text) {
  // Rows are cut from the end of the text: the upper row takes the last 80
  // characters, since national text reads from the right. A cut never falls
  // inside a word when the row holds a space: the row then starts after its
  // first space, and that space stays in neither row. Cut inside a word, a
  // cursive word would show as two pieces with the wrong letter forms.
  const std::uint8_t* s = text.data();
  const std::size_t width = static_cast<std::size_t>(kColumns);
  std::size_t end = text.size();
  for (;;) {
    std::size_t start = end > width ? end - width : 0;
    if (start > 0 && s[start - 1] != ' ' && s[start] != ' ') {
      const std::uint8_t* space = std::find(s + start, s + end, ' ');
      if (space != s + end) start = static_cast<std::size_t>(space - s) + 1;
    }
    WriteAt(con, kColumns, kRows, s + start, end - start);
    con.GotoXY(1, WindowRecord(con).height);
    con.WriteLn();
    if (start == 0) return;
    end = s[start - 1] == ' ' ? start - 1 : start;
    if (end == 0) return;
  }
}

}  // namespace natter::screen
