#include "screen/windows.h"

namespace natter::screen {
namespace {

Text Style(std::uint8_t tl, std::uint8_t h, std::uint8_t v, std::uint8_t br, std::uint8_t tr,
           std::uint8_t bl) {
  const std::uint8_t b[7] = {tl, h, v, br, tr, bl, 0x20};
  return Text::FromBytes(b, 7);
}

void PutChar(Platform& p, int col, int row, std::uint8_t c) {
  if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
  p.Video().SetChar(VideoMem::CellNumber(col, row), c);
}

void WriteRightAligned(Platform& p, int col, int row, const Text& text, bool set_attr,
                       std::uint8_t attr) {
  int n = VideoMem::CellNumber(col, row);
  for (std::size_t i = text.size(); i > 0; --i, --n) {
    if (n < 0) return;
    if (n >= kCellCount) continue;
    p.Video().SetChar(n, text[i - 1]);
    if (set_attr) p.Video().SetAttr(n, attr);
  }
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

void OpenWindow(Platform& p, int x1, int y1, int x2, int y2, int fg, int bg) {
  Console& con = p.Con();
  con.SetWindow(x1, y1, x2, y2);
  con.TextColor(fg);
  con.TextBackground(bg);
  con.ClrScr();
  con.Record() = RecordedWindow{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

void OpenFramedWindow(Platform& p, int x1, int y1, int x2, int y2, int fg, int bg, bool shadow,
                      int style) {
  Console& con = p.Con();
  con.SetWindow(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  con.TextColor(fg);
  con.TextBackground(bg);
  con.ClrScr();
  con.Record() = RecordedWindow{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
  con.SetWindow(x1, y1, x2, y2);
  con.ClrScr();
  DrawFrame(p, x1 - 1, y1 - 1, x2 + 1, y2 + 1, FrameStyles[static_cast<std::size_t>(style)]);
  if (shadow) DrawShadow(p, x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

void DrawFrame(Platform& p, int x1, int y1, int x2, int y2, const Text& style) {
  PutChar(p, x1, y1, style[0]);
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    PutChar(p, x, y1, style[1]);
    PutChar(p, x, y2, style[1]);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    PutChar(p, x1, y, style[2]);
    PutChar(p, x2, y, style[2]);
  }
  PutChar(p, x2, y2, style[3]);
  PutChar(p, x2, y1, style[4]);
  PutChar(p, x1, y2, style[5]);
}

void DrawShadow(Platform& p, int x1, int y1, int x2, int y2) {
  auto darken = [&p](int col, int row) {
    if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
    const int n = VideoMem::CellNumber(col, row);
    // AND 09h: black background, no blink; the foreground keeps bits 0 and 3.
    p.Video().SetAttr(n, static_cast<std::uint8_t>(p.Video().Attr(n) & 0x09));
  };
  for (int x = x1 + 2; x <= x2 + 2; ++x) darken(x, y2 + 1);
  for (int y = y1 + 1; y <= y2; ++y) {
    darken(x2 + 1, y);
    darken(x2 + 2, y);
  }
}

void WriteAt(Platform& p, int col, int row, const Text& text) {
  WriteRightAligned(p, col, row, text, false, 0);
}

void WriteAtAttr(Platform& p, int col, int row, const Text& text, std::uint8_t attr) {
  WriteRightAligned(p, col, row, text, true, attr);
}

void ShowHeader(Platform& p, const HeaderTexts& texts) {
  Console& con = p.Con();
  con.TextBackground(1);
  con.ClrScr();
  OpenFramedWindow(p, 2, 3, 79, 5, 0, 11, false, 2);
  WriteAtAttr(p, 52, 3, texts.line1, 0x30);
  WriteAtAttr(p, 78, 4, texts.line2, 0x30);
  WriteAtAttr(p, 73, 5, texts.line3 + texts.tail, 0x30);
  OpenWindow(p, 1, 7, 80, 25, 15, 1);
}

void TranscriptLine(Platform& p, const Text& text) {
  // Rows are cut from the end of the text: the upper row takes the last 80
  // characters, since national text reads from the right.
  Text rest = text;
  for (;;) {
    const bool more = rest.size() > static_cast<std::size_t>(kColumns);
    const Text row = more ? rest.Last(kColumns) : rest;
    WriteAt(p, kColumns, kRows, row);
    p.Con().GotoXY(1, WindowRecord(p).height);
    p.Con().WriteLn();
    if (!more) return;
    rest.Cut(rest.size() - kColumns);
  }
}

}  // namespace natter::screen
