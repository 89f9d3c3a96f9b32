// The terminal backend's pure parts: the run order for kitty, the PC
// colours and the small-terminal notice.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lettering/persian_text.h"
#include "platform/terminal/pc_colours.h"
#include "platform/terminal/run_order.h"
#include "platform/terminal/size_notice.h"

namespace natter::platform {
namespace {

std::vector<char32_t> Order(const std::u32string& row, std::vector<std::uint8_t> face = {}) {
  face.resize(row.size(), 0);
  return OrderForRunShaping(std::vector<char32_t>(row.begin(), row.end()), face);
}

std::u32string Str(const std::vector<char32_t>& v) { return std::u32string(v.begin(), v.end()); }

TEST(RunOrderTest, ArabicRunsAreWrittenInReadingOrderAndOthersStay) {
  struct Case {
    std::u32string shown, written;
  } cases[] = {
      // seen, lam, alef, meem in screen order (meem leftmost), then " <"
      {U"\uFEE1\uFE8E\uFEE0\uFEB3 <", U"\uFEB3\uFEE0\uFE8E\uFEE1 <"},
      // a sign that belongs to no script moves with its run: "!" + salam
      {U"\uFEE1\uFEB3!", U"!\uFEB3\uFEE1"},
      // Persian digits are Arabic script: 1.11 as drawn
      {U"\u06F1.\u06F1\u06F1", U"\u06F1\u06F1.\u06F1"},
      // mirrored signs swap so that the terminal's mirroring gives them back
      {U"(\uFEE1\uFEB3)", U"(\uFEB3\uFEE1)"},
      {U"<\uFEE1", U"\uFEE1>"},
      // Latin, ASCII digits and lone signs are left as they are
      {U"Enter 1.11 \u061F: Esc", U"Enter 1.11 \u061F: Esc"},
      // a frame character ends a run
      {U"\u2502\uFEE1\uFEB3\u2502", U"\u2502\uFEB3\uFEE1\u2502"},
      // the last letter on the screen decides, as the first one written
      {U"\uFEE1x", U"\uFEE1x"},
      {U"x\uFEE1", U"\uFEE1x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(Order(c.shown)), c.written) << "shown: " << c.shown.size() << " cells";
  }
}

TEST(RunOrderTest, AFaceChangeEndsARun) {
  // Two letters regular, two bold: each pair is reversed on its own.
  EXPECT_EQ(Str(Order(U"\uFEE1\uFE8E\uFEE0\uFEB3", {0, 0, 1, 1})),
            U"\uFE8E\uFEE1\uFEB3\uFEE0");
}

// mlterm's layout, as its pieces between frame characters are laid out.
std::u32string MltermView(const std::u32string& given) {
  std::u32string out;
  std::size_t start = 0;
  bool after_frame = false;
  for (std::size_t i = 0; i <= given.size(); ++i) {
    const bool frame = i < given.size() && given[i] >= 0x2500 && given[i] <= 0x259F;
    if (!frame && i < given.size()) continue;
    out += lettering::BidiTerminalView(
        given.substr(start, i - start),
        after_frame ? lettering::BidiBase::kLeftToRight : lettering::BidiBase::kFirstStrong);
    if (frame) {
      out += given[i];
      after_frame = true;
    }
    start = i + 1;
  }
  return out;
}

TEST(RunOrderTest, MltermsLayoutGivesBackTheRowsAsTheyStand) {
  const std::u32string rows[] = {
      // a transcript row: spaces, a reply in screen order, " :"
      U"      \u061F\uFEE9\uFEAD \u06F5 \uFEE1\uFEB3! :",
      // a framed header row with a Latin word and brackets inside
      U"\u2502  .\uFEE1\uFEB3 Enter (\uFEE1\uFEB3) \uFEE1 \u2502",
      // English and a number, as the set-up lines are
      U"Loading (greet.kb) ---------- Available Memory : 1048576",
      U"",
  };
  for (const std::u32string& row : rows) {
    const std::u32string given = OrderForMlterm(row);
    EXPECT_EQ(MltermView(given), row) << "row of " << row.size();
  }
  // Persian text is given in reading order: reversed, the number kept.
  EXPECT_EQ(OrderForMlterm(U"\u06F1\u06F2 \uFEE1\uFEB3"), U"\uFEB3\uFEE1 \u06F1\u06F2");
  // Latin text stays as it is.
  EXPECT_EQ(OrderForMlterm(U"Esc 12"), U"Esc 12");
}

TEST(RunOrderTest, KittyIsRecognisedByTermOrItsWindowVariable) {
  EXPECT_TRUE(IsRunShapingTerminal("xterm-kitty", nullptr));
  EXPECT_TRUE(IsRunShapingTerminal("tmux-256color", "3"));
  EXPECT_FALSE(IsRunShapingTerminal("xterm-256color", nullptr));
  EXPECT_FALSE(IsRunShapingTerminal("xterm-256color", ""));
  EXPECT_FALSE(IsRunShapingTerminal(nullptr, nullptr));
}

TEST(PcColoursTest, TheModeFollowsNoColorAndTheTerminalsColours) {
  EXPECT_EQ(ChooseColourMode("1", true, 256), ColourMode::kNone);
  EXPECT_EQ(ChooseColourMode("", true, 256), ColourMode::k256);
  EXPECT_EQ(ChooseColourMode(nullptr, false, 8), ColourMode::kNone);
  EXPECT_EQ(ChooseColourMode(nullptr, true, 8), ColourMode::kPalette);
  EXPECT_EQ(ChooseColourMode(nullptr, true, 16), ColourMode::kPalette);
  EXPECT_EQ(ChooseColourMode(nullptr, true, 256), ColourMode::k256);
  EXPECT_EQ(ChooseColourMode(nullptr, true, 0x1000000), ColourMode::kDirect);
}

TEST(PcColoursTest, The256ColourEntriesNearestThePcColours) {
  // blue 0000AA, cyan 00AAAA, white FFFFFF, black, light grey AAAAAA, dark
  // grey 555555, brown AA5500, light cyan 55FFFF
  const int want[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(Nearest256(PcColour(c)), want[c]) << "colour " << c;
}

TEST(PcColoursTest, DirectColoursAreExactButBlackAvoidsThePaletteNumbers) {
  EXPECT_EQ(DirectColour(PcColour(1)), 0x0000AA);
  EXPECT_EQ(DirectColour(PcColour(6)), 0xAA5500);
  EXPECT_EQ(DirectColour(PcColour(15)), 0xFFFFFF);
  EXPECT_EQ(DirectColour(PcColour(0)), 0x000008);
}

TEST(SizeNoticeTest, TheNoticeWrapsToTheWidthDownToTwentyColumns) {
  const std::string notice = SizeNotice(40, 10);
  EXPECT_EQ(notice,
            "Natter needs a terminal of at least 80x25; this one is 40x10. Please enlarge it.");
  for (int width : {79, 40, 30, 20}) {
    const std::vector<std::string> lines = WrapToWidth(notice, width);
    std::string joined;
    for (const std::string& l : lines) {
      EXPECT_LE(static_cast<int>(l.size()), width);
      EXPECT_FALSE(l.empty());
      if (!joined.empty()) joined += ' ';
      joined += l;
    }
    EXPECT_EQ(joined, notice) << "width " << width;
  }
  EXPECT_EQ(WrapToWidth(notice, 40),
            (std::vector<std::string>{"Natter needs a terminal of at least",
                                      "80x25; this one is 40x10. Please enlarge", "it."}));
  // Narrower than a word: the word is cut.
  EXPECT_EQ(WrapToWidth("enlarge", 3), (std::vector<std::string>{"enl", "arg", "e"}));
}

}  // namespace
}  // namespace natter::platform
