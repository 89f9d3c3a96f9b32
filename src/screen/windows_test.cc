#include "screen/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace natter::screen {
namespace {

// The 80x25 cells with their console, read back row by row as raw bytes.
class Cells {
 public:
  Cells() = default;
  Cells(const Cells&) = delete;
  Cells& operator=(const Cells&) = delete;

  VideoMem& Video() { return video_; }
  const VideoMem& Video() const { return video_; }
  Console& Con() { return console_; }

  std::string Row(int row) const {
    std::string s(kColumns, ' ');
    for (int col = 1; col <= kColumns; ++col)
      s[col - 1] = static_cast<char>(video_.Char(VideoMem::CellNumber(col, row)));
    return s;
  }
  std::string TrimmedRow(int row) const {
    std::string s = Row(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::uint8_t AttrAt(int col, int row) const {
    return video_.Attr(VideoMem::CellNumber(col, row));
  }

 private:
  VideoMem video_;
  Console console_{video_};
};

std::uint8_t CharAt(const Cells& p, int col, int row) {
  return p.Video().Char(VideoMem::CellNumber(col, row));
}

// Each cell of row 25 gets a distinct character so scrolling can be traced.
std::string Letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('!' + i % 90);
  return s;
}

class TranscriptTest : public ::testing::Test {
 protected:
  void SetUp() override { ShowHeader(p_.Con(), HeaderTexts{}); }
  Cells p_;
};

TEST(WriteAtTest, RightAlignsAndKeepsAttributes) {
  Cells p;
  p.Video().SetAttr(VideoMem::CellNumber(78, 25), 0x4E);
  WriteAt(p.Con(), 80, 25, Text("abc"));
  EXPECT_EQ(p.Row(25).substr(77), "abc");
  EXPECT_EQ(p.AttrAt(78, 25), 0x4E);
  EXPECT_EQ(p.AttrAt(79, 25), 0x07);
  EXPECT_EQ(p.Row(25).substr(0, 77), std::string(77, ' '));

  WriteAtAttr(p.Con(), 3, 2, Text("12345"), 0x1F);
  // Past column 1 the text continues at the end of the row above.
  EXPECT_EQ(p.Row(2).substr(0, 3), "345");
  EXPECT_EQ(p.Row(1).substr(78), "12");
  EXPECT_EQ(p.AttrAt(80, 1), 0x1F);
  EXPECT_EQ(p.AttrAt(4, 2), 0x07);

  // Clipped at the screen's first cell instead of writing before it.
  WriteAt(p.Con(), 2, 1, Text("wxyz"));
  EXPECT_EQ(p.Row(1).substr(0, 2), "yz");
  WriteAt(p.Con(), 80, 25, Text());
  EXPECT_EQ(p.Row(25).substr(77), "abc");
}

TEST(FrameTest, FramedWindowCornersRecordAndShadow) {
  Cells p;
  OpenFramedWindow(p.Con(), 2, 3, 79, 5, 0, 11, false, 2);
  EXPECT_EQ(CharAt(p, 1, 2), 0xDA);
  EXPECT_EQ(CharAt(p, 80, 2), 0xBF);
  EXPECT_EQ(CharAt(p, 1, 6), 0xC0);
  EXPECT_EQ(CharAt(p, 80, 6), 0xD9);
  EXPECT_EQ(CharAt(p, 40, 2), 0xC4);
  EXPECT_EQ(CharAt(p, 1, 4), 0xB3);
  EXPECT_EQ(p.AttrAt(1, 2), 0x30);  // the frame takes the window's colours
  EXPECT_EQ(WindowRecord(p.Con()).width, 78);
  EXPECT_EQ(WindowRecord(p.Con()).height, 3);
  EXPECT_EQ(p.Con().Window(), (Rect{2, 3, 79, 5}));

  Cells q;
  for (int n = 0; n < kCellCount; ++n) q.Video().SetAttr(n, 0xFF);
  DrawShadow(q.Con(), 10, 5, 20, 8);
  int touched = 0;
  for (int n = 0; n < kCellCount; ++n) {
    if (q.Video().Attr(n) != 0xFF) {
      ++touched;
      EXPECT_EQ(q.Video().Attr(n), 0x09);
    }
  }
  EXPECT_EQ(touched, (20 - 10 + 1) + 2 * (8 - 5));
  EXPECT_EQ(q.AttrAt(12, 9), 0x09);
  EXPECT_EQ(q.AttrAt(11, 9), 0xFF);
  EXPECT_EQ(q.AttrAt(22, 6), 0x09);
  EXPECT_EQ(q.AttrAt(22, 5), 0xFF);
}

TEST(FrameTest, StylesAreSevenCharactersEndingInASpace) {
  for (int style = 1; style <= 6; ++style) {
    ASSERT_EQ(FrameStyles[style].size(), 7u);
    EXPECT_EQ(FrameStyles[style][6], ' ');
  }
  EXPECT_EQ(FrameStyles[1][0], 0xC9);
  EXPECT_EQ(FrameStyles[6][3], 0xDB);
}

TEST_F(TranscriptTest, HeaderLayoutAndWindow) {
  Cells p;
  HeaderTexts t{Text(std::string(23, 'a')), Text(std::string(75, 'b')), Text(std::string(51, 'c')),
                Text(std::string(14, 'd'))};
  ShowHeader(p.Con(), t);
  EXPECT_EQ(p.Row(1), std::string(80, ' '));
  EXPECT_EQ(p.AttrAt(1, 1), 0x17);  // row 1 blank, blue background
  EXPECT_EQ(p.Row(3).substr(29, 23), std::string(23, 'a'));
  EXPECT_EQ(p.Row(4).substr(3, 75), std::string(75, 'b'));
  EXPECT_EQ(p.Row(5).substr(8, 65), std::string(51, 'c') + std::string(14, 'd'));
  EXPECT_EQ(p.AttrAt(30, 3), 0x30);
  EXPECT_EQ(p.AttrAt(40, 6), 0x30);
  EXPECT_EQ(p.AttrAt(1, 7), 0x1F);
  EXPECT_EQ(p.AttrAt(80, 25), 0x1F);
  EXPECT_EQ(WindowRecord(p.Con()).width, 80);
  EXPECT_EQ(WindowRecord(p.Con()).height, 19);
  EXPECT_EQ(p.Con().WhereX(), 1);
  EXPECT_EQ(p.Con().WhereY(), 1);
}

TEST_F(TranscriptTest, EmptyLineScrollsTheEditorRowUp) {
  WriteAt(p_.Con(), 80, 25, Text("typed <"));
  TranscriptLine(p_.Con(), Text());
  EXPECT_EQ(p_.TrimmedRow(24), std::string(73, ' ') + "typed <");
  EXPECT_EQ(p_.Row(25), std::string(80, ' '));
  EXPECT_EQ(p_.AttrAt(1, 25), 0x1F);
  EXPECT_EQ(CharAt(p_, 1, 6), 0xC0);  // the header never moves
}

TEST_F(TranscriptTest, LongLinesBreakFromTheirEnd) {
  struct {
    std::size_t length;
    std::vector<std::pair<std::size_t, std::size_t>> rows;  // (first char, count), top to bottom
  } cases[] = {
      {3, {{0, 3}}},
      {80, {{0, 80}}},
      {81, {{1, 80}, {0, 1}}},
      {100, {{20, 80}, {0, 20}}},
      {255, {{175, 80}, {95, 80}, {15, 80}, {0, 15}}},
  };
  for (const auto& c : cases) {
    Cells p;
    ShowHeader(p.Con(), HeaderTexts{});
    const std::string text = Letters(c.length);
    TranscriptLine(p.Con(), Text(text));
    const int top = 25 - static_cast<int>(c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const auto [first, count] = c.rows[i];
      const std::string want = std::string(80 - count, ' ') + text.substr(first, count);
      EXPECT_EQ(p.Row(top + static_cast<int>(i)), want) << c.length << " row " << i;
    }
    EXPECT_EQ(p.Row(25), std::string(80, ' ')) << c.length;
  }
}

TEST_F(TranscriptTest, LongLinesBreakBetweenWords) {
  const auto run = [](std::size_t n, char c) { return std::string(n, c); };
  struct {
    std::string text;
    std::vector<std::string> rows;  // top to bottom, as they stand on the screen
  } cases[] = {
      // The cut after 80 would fall inside the first word: the upper row starts after the space.
      {run(40, 'a') + " " + run(44, 'b'), {run(36, ' ') + run(44, 'b'), run(40, ' ') + run(40, 'a')}},
      // A space right at the cut belongs to neither row, so the lower row still ends at column 80.
      {run(10, 'a') + " " + run(80, 'b'), {run(80, 'b'), run(70, ' ') + run(10, 'a')}},
      // Three words over two cuts.
      {run(50, 'a') + " " + run(60, 'b') + " " + run(70, 'c'),
       {run(10, ' ') + run(70, 'c'), run(20, ' ') + run(60, 'b'), run(30, ' ') + run(50, 'a')}},
  };
  for (const auto& c : cases) {
    Cells p;
    ShowHeader(p.Con(), HeaderTexts{});
    TranscriptLine(p.Con(), Text(c.text));
    const int top = 25 - static_cast<int>(c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(p.Row(top + static_cast<int>(i)), c.rows[i]) << c.text.size() << " row " << i;
    EXPECT_EQ(p.Row(25), std::string(80, ' '));
  }
}

TEST(ConsoleTest, WritesWrapAndScrollInsideTheWindow) {
  Cells p;
  Console& con = p.Con();
  con.SetWindow(11, 3, 20, 4);  // 10 x 2
  con.TextColor(14);
  con.TextBackground(11);
  EXPECT_EQ(con.TextAttr(), 0x3E);
  con.ClrScr();
  con.Write("0123456789ab");
  EXPECT_EQ(p.Row(3).substr(10, 10), "0123456789");
  EXPECT_EQ(p.Row(4).substr(10, 2), "ab");
  EXPECT_EQ(con.WhereX(), 3);
  con.WriteLn();
  con.Write("zz");
  // The line end on the bottom row scrolled the window only.
  EXPECT_EQ(p.Row(3).substr(10, 10), "ab        ");
  EXPECT_EQ(p.Row(4).substr(10, 10), "zz        ");
  EXPECT_EQ(p.Row(3).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(p.AttrAt(15, 4), 0x3E);
  con.GotoXY(11, 1);  // outside: ignored
  EXPECT_EQ(con.WhereX(), 3);
  con.TextColor(20);  // above 15: blink plus the low four bits
  EXPECT_EQ(con.TextAttr(), 0xB4);
}

}  // namespace
}  // namespace natter::screen
