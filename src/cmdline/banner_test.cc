/*
 * Draws the banner on an in-memory platform and compares the rows it leaves there, then tests
 * switch reading and credit unscrambling on their own. FixtureCredits supplies plain, distinct
 * texts, so a wrong line or language shows up by name. BoxRows and Inner take the screen apart:
 * the first gives the box rows, the second strips the bars from one row. The drawing tests start
 * from a new platform for each case, so no rows carry over.
 */
#include "cmdline/banner.h"

#include <gtest/gtest.h>

#include "base/strings.h"
#include "platform/memory_platform.h"

namespace natter::cmdline {
namespace {

// These texts are not scrambled, so they can be handed straight to DrawBanner.
CreditTexts FixtureCredits() {
  CreditTexts c;
  c.author_line1 = {Text("N-author1"), Text("E-author1")};
  c.author_line2 = {Text("N-author2"), Text("E-author2")};
  c.credit_line_a = {Text("N-creditA"), Text("E-creditA")};
  c.credit_line_b = {Text("N-creditB"), Text("E-creditB")};
  c.extra_line1 = {Text("N-extra1"), Text("E-extra1")};
  c.extra_line2 = {Text("N-extra2"), Text("E-extra2")};
  return c;
}

// The banner's rows from row 2 on (row 1 is the empty line it starts with),
// each cut to the 79 cells the box occupies.
std::vector<std::string> BoxRows(const platform::MemoryPlatform& p) {
  std::vector<std::string> rows;
  for (int r = 2; r <= 25; ++r) {
    const std::string row = p.Row(r).substr(0, 79);
    // The first blank row ends the box. A row with an empty title does not stop the loop, because
    // its bars are still there.
    if (row == std::string(79, ' ')) break;
    rows.push_back(row);
  }
  return rows;
}

// Skips the left bar at index 0 and leaves out the right bar at index 78.
std::string Inner(const std::string& row) { return row.substr(1, 77); }

TEST(BannerTest, LinesFollowTheSettings) {
  struct {
    const char* name;
    BannerSettings settings;
    std::vector<std::string> contents;  // trimmed inner texts between the borders
  } cases[] = {
      {"initial settings", {}, {"E-title", "E-creditB", "E-extra1"}},
      {"all off", {false, false, false, false, false}, {"E-title", "E-creditB"}},
      {"Natter's choice", {false, true, true, false, false},
       {"E-title", "E-author1", "E-author2", "E-creditA"}},
      {"everything", {false, true, false, true, true},
       {"E-title", "E-author1", "E-author2", "E-creditB", "E-extra1", "E-extra2"}},
  };
  for (const auto& c : cases) {
    platform::MemoryPlatform p;
    BannerSettings s = c.settings;
    // Overrides the language in the table, so the expected contents are all English.
    s.national_text = false;
    DrawBanner(p, s, FixtureCredits(), Text("N-title"), Text("E-title"));
    const auto rows = BoxRows(p);
    // The 2 stands for the top and bottom borders. This has to be an ASSERT, since the checks
    // below index into rows and would run past the end of a shorter box.
    ASSERT_EQ(rows.size(), c.contents.size() + 2) << c.name;
    EXPECT_EQ(static_cast<std::uint8_t>(rows.front()[0]), 218) << c.name;
    EXPECT_EQ(static_cast<std::uint8_t>(rows.front()[78]), 191) << c.name;
    EXPECT_EQ(static_cast<std::uint8_t>(rows.back()[0]), 192) << c.name;
    EXPECT_EQ(static_cast<std::uint8_t>(rows.back()[78]), 217) << c.name;
    // C4h is 196, the horizontal border byte.
    EXPECT_EQ(Inner(rows.front()), std::string(77, '\xC4')) << c.name;
    for (std::size_t i = 0; i < c.contents.size(); ++i) {
      const std::string& row = rows[i + 1];
      EXPECT_EQ(static_cast<std::uint8_t>(row[0]), 179) << c.name;
      EXPECT_EQ(static_cast<std::uint8_t>(row[78]), 179) << c.name;
      EXPECT_EQ(Inner(row), base::FitText(false, Text(c.contents[i]), 77).str()) << c.name;
    }
  }
}

TEST(BannerTest, NationalTextIsRightAlignedEnglishLeftAligned) {
  for (bool national : {true, false}) {
    platform::MemoryPlatform p;
    BannerSettings s;
    s.national_text = national;
    DrawBanner(p, s, FixtureCredits(), Text("N-title"), Text("E-title"));
    const auto rows = BoxRows(p);
    ASSERT_GE(rows.size(), 2u);
    // The titles have 7 characters, and 70 + 7 fills the 77 inner cells.
    const std::string want =
        national ? std::string(70, ' ') + "N-title" : "E-title" + std::string(70, ' ');
    EXPECT_EQ(Inner(rows[1]), want);
  }
}

TEST(BannerTest, LongAndEmptyTitlesFitTheBox) {
  const std::string t77(77, 'x');
  // The different first and last characters show which end was cut: right alignment drops the 'a',
  // left alignment the 'z'.
  const std::string t78 = "a" + std::string(76, 'x') + "z";
  struct {
    bool national;
    std::string title;
    std::string want;
  } cases[] = {
      {true, t77, t77},
      {false, t77, t77},
      {true, t78, t78.substr(1)},
      {false, t78, t78.substr(0, 77)},
      {true, "", std::string(77, ' ')},
  };
  for (const auto& c : cases) {
    platform::MemoryPlatform p;
    BannerSettings s;
    s.national_text = c.national;
    DrawBanner(p, s, FixtureCredits(), Text(c.title), Text(c.title));
    // Row 0 is the top border, so the title is row 1.
    EXPECT_EQ(Inner(BoxRows(p)[1]), c.want) << c.title.size() << " national " << c.national;
  }
}

// A file name or other word between switches is ignored, and near misses such as "/&ETEXTX" leave
// the default national text in place.
TEST(BannerTest, SwitchesInAnyCaseLaterWins) {
  struct {
    std::vector<std::string> args;
    bool national;
    bool author;
  } cases[] = {
      {{"natter.set", "/&etext"}, false, false},
      {{"/&ETEXT", "x", "/&FTEXT"}, true, false},
      {{"/&FTEXT", "/&ETEXT"}, false, false},
      {{"/&ETEXT:", "/&ETEXTX"}, true, false},
      {{"/&Author"}, true, true},
      {{}, true, false},
  };
  for (const auto& c : cases) {
    BannerSettings s;
    ReadBannerSwitches(c.args, s);
    EXPECT_EQ(s.national_text, c.national) << c.args.size();
    EXPECT_EQ(s.show_author, c.author) << c.args.size();
  }
}

TEST(BannerTest, CreditsUnscrambleOnceBackToTheirText) {
  CreditTexts plain = FixtureCredits();
  CreditTexts stored = plain;
  // Scrambling is the same XOR as unscrambling, so this pass produces the stored form. It visits
  // the pairs in another order than UnscrambleCredits does, which is harmless because each text is
  // changed on its own.
  for (CreditPair* pair : {&stored.author_line1, &stored.author_line2, &stored.credit_line_a,
                           &stored.credit_line_b, &stored.extra_line1, &stored.extra_line2}) {
    base::Unscramble(pair->national);
    base::Unscramble(pair->english);
  }
  // Shows that the stored form really differs; without it the comparisons below would also pass if
  // Unscramble did nothing.
  EXPECT_NE(stored.credit_line_a.english, plain.credit_line_a.english);
  UnscrambleCredits(stored);
  EXPECT_EQ(stored.credit_line_a.english, plain.credit_line_a.english);
  EXPECT_EQ(stored.author_line2.national, plain.author_line2.national);
  EXPECT_EQ(stored.extra_line2.english, plain.extra_line2.english);
}

}  // namespace
}  // namespace natter::cmdline
