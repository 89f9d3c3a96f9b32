/*
 * Checks the built-in texts against the tables of docs/texts.md and against the rules the
 * program's layout sets. ReadDoc turns the tables into a map by name; Plain fetches the text
 * groups and restores the scrambled ones; AllTexts lists them under the names the document uses.
 * The main test joins the two, converting each Persian source to glyph code and comparing bytes,
 * lengths and the shown form. The other tests cover the English credit lines, the scrambled
 * storage and the fixed punctuation.
 */
#include "app/texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/strings.h"
#include "kb/normalize.h"
#include "lettering/fribidi_reference_testing.h"
#include "lettering/glyph_code.h"
#include "lettering/glyph_display.h"
#include "lettering/persian_text.h"
#include "lettering/utf8.h"

namespace natter::app {
namespace {

// One row of docs/texts.md: a text's name, its cell count and its source.
struct DocRow {
  // Compared as a string with the text's size, so "07" in the document would not match 7 cells.
  std::string cells;   // as written; empty in the English table
  std::string source;  // between the backticks, spaces included
};

// Reads the tables of docs/texts.md: rows whose first cell is a name in
// backticks. Persian rows have five cells (name, cells, fixed, Persian,
// meaning); English rows two (name, English) and are keyed "<name>/en".
std::map<std::string, DocRow> ReadDoc() {
  std::ifstream in(std::string(NATTER_SOURCE_DIR) + "/docs/texts.md");
  EXPECT_TRUE(in.good()) << "docs/texts.md is missing";
  std::map<std::string, DocRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Headings, separator rows and prose fall out here; a row counts only when the line starts
    // with exactly this.
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    // Starts after the leading bar. A cell is taken only when a bar closes it, so "| `A` | x |"
    // gives two cells. A bar inside a source would split it and change the cell count that tells
    // the two tables apart.
    std::size_t start = 1;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
      cells.push_back(line.substr(start, bar - start));
    }
    // Takes the first and the last backtick, so one inside the text stays part of it and outer
    // spaces survive: "` x `" gives " x ". A cell with fewer than two backticks gives an empty
    // string.
    auto quoted = [](const std::string& cell) {
      const std::size_t a = cell.find('`'), b = cell.rfind('`');
      return a == std::string::npos || a == b ? std::string() : cell.substr(a + 1, b - a - 1);
    };
    const std::string name = quoted(cells[0]);
    if (cells.size() == 5) {
      std::string count = cells[1];
      // A blank cell ends up empty without an error: the first erase removes everything, and in
      // the second npos + 1 wraps to 0.
      count.erase(0, count.find_first_not_of(' '));
      count.erase(count.find_last_not_of(' ') + 1);
      // emplace keeps the first row of a name, and the check fails on the second, so a duplicate
      // cannot go unnoticed.
      EXPECT_TRUE(rows.emplace(name, DocRow{count, quoted(cells[3])}).second) << name;
    } else if (cells.size() == 2) {
      EXPECT_TRUE(rows.emplace(name + "/en", DocRow{"", quoted(cells[1])}).second) << name;
    }
  }
  return rows;
}

// The texts as the program uses them: scrambled ones restored.
struct Plain {
  screen::HeaderTexts header = StoredHeaderTexts();
  talk::LogTexts log = BuiltinLogTexts();
  talk::ReplyTexts reply = BuiltinReplyTexts();
  SetupTexts setup = BuiltinSetupTexts();
  cmdline::CreditTexts credits = StoredCreditTexts();
  cmdline::CommandLineTexts cmd = BuiltinCommandLineTexts();
  // The members are filled before this body runs, and each Plain has its own copies. Restoring
  // must happen once per copy, as a second XOR would scramble the tail again.
  Plain() {
    RestoreHeaderTail(header.tail);
    cmdline::UnscrambleCredits(credits);
  }
};

// How a text is kept in src/app/texts.cc.
enum class Kept { kPlain, kHeaderTail, kCredit };

struct Named {
  // Must be spelled as in the document's first column, since it is the lookup key.
  std::string name;
  Text text;
  int fixed_length;  // -1 when the layout leaves it free
  Kept kept = Kept::kPlain;
};

// The bytes texts.cc keeps for the glyph text `plain`.
std::string KeptBytes(const std::string& plain, Kept kept) {
  // The operation that restores a text also makes its stored form: 0x41 ^ 0xA5 is 0xE4, and 0xE4 ^
  // 0xA5 is 0x41 again.
  Text t(plain);
  if (kept == Kept::kHeaderTail) {
    for (std::size_t i = 0; i < t.size(); ++i) t[i] ^= kHeaderTailKey;
  } else if (kept == Kept::kCredit) {
    base::Unscramble(t);  // its own inverse
  }
  return t.str();
}

// Expects restored texts; the Kept mark changes no comparison, only the bytes a failure message
// offers. A new text needs an entry here and a row in the document, or the counts differ.
std::vector<Named> AllTexts(const Plain& t) {
  std::vector<Named> all = {
      {"PersonName", kPersonName, -1},
      {"NationalTitle", kNationalTitle, -1},
      {"Greeting", kGreeting, 3},
      {"FarewellWord", kFarewellWord, 7},
      {"HeaderLine1", t.header.line1, 23},
      {"HeaderLine2", t.header.line2, 75},
      {"HeaderLine3", t.header.line3, 51},
      {"HeaderTail", t.header.tail, 14, Kept::kHeaderTail},
      {"LogTitle", t.log.LogTitle, 19},
      {"NameLabel", t.log.NameLabel, 10},
      {"DateLabel", t.log.DateLabel, 10},
      {"TimeLabel", t.log.TimeLabel, 10},
      {"EndTimeLabel", t.log.EndTimeLabel, 10},
      {"OpeningCue", t.reply.OpeningCue, 3},
      {"ClosingCue", t.reply.ClosingCue, 2},
      {"CueReply", t.reply.CueReply, 8},
      {"RepeatReplyMid", t.reply.RepeatReplyMid, 20},
      {"RepeatReplyLate", t.reply.RepeatReplyLate, 18},
      {"SingleWordLead", t.reply.SingleWordLead, 11},
      {"RecallLead", t.reply.RecallLead, 3},
      {"RecallTail", t.reply.RecallTail, 18},
      {"EchoTail", t.reply.EchoTail, 14},
      {"SingleWordReply", t.setup.single_word_reply, -1},
      {"RepeatReply", t.setup.repeat_reply, -1},
      {"DefaultReply", t.setup.default_reply, -1},
      {"FarewellReply", t.setup.farewell_reply, -1},
      {"AuthorLine1", t.credits.author_line1.national, -1, Kept::kCredit},
      {"AuthorLine2", t.credits.author_line2.national, -1, Kept::kCredit},
      {"CreditLineA", t.credits.credit_line_a.national, -1, Kept::kCredit},
      {"CreditLineB", t.credits.credit_line_b.national, -1, Kept::kCredit},
      {"ExtraLine1", t.credits.extra_line1.national, -1, Kept::kCredit},
      {"ExtraLine2", t.credits.extra_line2.national, -1, Kept::kCredit},
      {"UsageHeading", t.cmd.UsageHeading, -1},
      {"FileNotFound.right", t.cmd.FileNotFound.right, -1},
      {"FileNotFound.left", t.cmd.FileNotFound.left, -1},
      {"CannotWrite", t.cmd.CannotWrite, -1},
      {"BadNumberSuffix", t.cmd.BadNumberSuffix, -1},
      {"OverwriteQuestion.right", t.cmd.OverwriteQuestion.right, -1},
      {"OverwriteQuestion.left", t.cmd.OverwriteQuestion.left, -1},
      {"PressYOrN", t.cmd.PressYOrN, -1},
      {"PressNOrY", t.cmd.PressNOrY, -1},
      {"OkAnswer", t.cmd.OkAnswer, -1},
      {"AllRightAnswer", t.cmd.AllRightAnswer, -1},
  };
  for (int d = 0; d < 7; ++d) {
    all.push_back({"DayNames[" + std::to_string(d) + "]", t.log.DayNames[d], 8});
  }
  return all;
}

// Writes bytes as a C++ initialiser to paste into the source, such as {0x41, 0x81}; no bytes give
// {}.
std::string HexArray(const std::string& bytes) {
  std::string s = "{";
  char buf[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, and print
    // as 0xFFFFFF81 instead of 0x81. The longest piece, ", 0x81", takes 7 of the 8 bytes with its
    // NUL.
    std::snprintf(buf, sizeof buf, "%s0x%02X", i == 0 ? "" : ", ",
                  static_cast<unsigned char>(bytes[i]));
    s += buf;
  }
  return s + "}";
}


TEST(TextsTest, EveryTextIsThePersianOfTheDocument) {
  const std::map<std::string, DocRow> doc = ReadDoc();
  const Plain plain;
  const std::vector<Named> all = AllTexts(plain);
  std::size_t persian_rows = 0;
  for (const auto& [name, row] : doc) persian_rows += name.find("/en") == std::string::npos;
  // Equal counts, together with the lookup of each name below, also catch a document row that no
  // program text uses.
  EXPECT_EQ(persian_rows, all.size()) << "docs/texts.md and the program list other texts";
  for (const Named& t : all) {
    auto it = doc.find(t.name);
    // ASSERT rather than EXPECT, because the next line dereferences the iterator.
    ASSERT_NE(it, doc.end()) << t.name << " is not in docs/texts.md";
    const DocRow& row = it->second;
    const lettering::GlyphLine converted = lettering::LogicalToGlyph(row.source);
    EXPECT_TRUE(converted.unknown.empty()) << t.name << " holds a character without a glyph";
    EXPECT_EQ(t.text.str(), converted.glyphs)
        << t.name << ": the stored bytes are not the Persian of docs/texts.md; keep "
        << HexArray(KeptBytes(converted.glyphs, t.kept));
    // The document's count and the layout's fixed length are both held against the stored text, so
    // changing a length means changing all three.
    EXPECT_EQ(row.cells, std::to_string(t.text.size())) << t.name << ": the Cells column";
    if (t.fixed_length >= 0) {
      EXPECT_EQ(t.text.size(), static_cast<std::size_t>(t.fixed_length)) << t.name;
    }
    // On the terminal, with the font loaded, the cells show what FriBidi
    // draws for the Persian.
    EXPECT_EQ(lettering::ShownText(t.text, true), lettering::FribidiShownUtf8(row.source)) << t.name;
  }
}

TEST(TextsTest, EnglishCreditLinesAreTheDocument) {
  const std::map<std::string, DocRow> doc = ReadDoc();
  const Plain plain;
  const std::pair<const char*, const cmdline::CreditPair*> pairs[] = {
      {"AuthorLine1", &plain.credits.author_line1}, {"AuthorLine2", &plain.credits.author_line2},
      {"CreditLineA", &plain.credits.credit_line_a}, {"CreditLineB", &plain.credits.credit_line_b},
      {"ExtraLine1", &plain.credits.extra_line1},   {"ExtraLine2", &plain.credits.extra_line2},
  };
  for (const auto& [name, pair] : pairs) {
    auto it = doc.find(std::string(name) + "/en");
    ASSERT_NE(it, doc.end()) << name;
    EXPECT_EQ(pair->english.str(), it->second.source) << name;
    // At most 76 cells, in either language.
    EXPECT_LT(pair->english.size(), 77u) << name;
    EXPECT_LT(pair->national.size(), 77u) << name;
  }
}

TEST(TextsTest, ScrambledTextsAreStoredScrambled) {
  const Plain plain;
  const screen::HeaderTexts stored = StoredHeaderTexts();
  Text tail = stored.tail;
  // Written out instead of calling RestoreHeaderTail, which Plain used, so that the two are
  // checked against each other. Whether the result is the right Persian is left to the test
  // against the document.
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] ^= kHeaderTailKey;
  EXPECT_EQ(tail, plain.header.tail);
  EXPECT_NE(stored.tail, plain.header.tail);
  EXPECT_EQ(stored.line3, plain.header.line3);  // only the tail is scrambled

  const cmdline::CreditTexts credits = StoredCreditTexts();
  // This array and the next must list the lines in the same order, as they are compared index by
  // index.
  const cmdline::CreditPair* s[] = {&credits.author_line1, &credits.author_line2,
                                    &credits.credit_line_a, &credits.credit_line_b,
                                    &credits.extra_line1, &credits.extra_line2};
  const cmdline::CreditPair* p[] = {&plain.credits.author_line1, &plain.credits.author_line2,
                                    &plain.credits.credit_line_a, &plain.credits.credit_line_b,
                                    &plain.credits.extra_line1, &plain.credits.extra_line2};
  for (int i = 0; i < 6; ++i) {
    // Copies, because Unscramble changes its argument and the stored form is needed again below.
    Text n = s[i]->national, e = s[i]->english;
    EXPECT_EQ(base::Unscramble(n), p[i]->national) << i;
    EXPECT_EQ(base::Unscramble(e), p[i]->english) << i;
    EXPECT_NE(s[i]->national, p[i]->national) << i;
    EXPECT_NE(s[i]->english, p[i]->english) << i;
  }
}

bool AllLetters(const Text& t) {
  // Without this an empty text would pass the loop, and a label or day name of spaces alone would
  // count as a word.
  if (t.empty()) return false;
  for (std::uint8_t c : t)
    if (!lettering::IsLetter(c)) return false;
  return true;
}

TEST(TextsTest, FixedPunctuationAndWords) {
  const Plain t;
  // Words that must match a typed word are letters only.
  EXPECT_TRUE(AllLetters(kFarewellWord));
  EXPECT_TRUE(AllLetters(t.reply.OpeningCue));
  EXPECT_TRUE(AllLetters(t.reply.ClosingCue));
  // SetUpFile hands farewell_keyword to the store as it is, so a change of kFarewellWord has to
  // reach its normal form too.
  Text keyword = kFarewellWord;
  kb::NormalizeWord(keyword);
  EXPECT_EQ(t.setup.farewell_keyword, keyword);
  EXPECT_LE(kPersonName.size(), 30u);

  EXPECT_EQ(t.reply.SingleWordLead.Sub(0, 3), Text("..."));
  const Text& lead = t.reply.RecallLead;
  EXPECT_FALSE(lettering::IsLetter(lead[0]));
  EXPECT_GE(lead[0], 0x80);  // a sign of the glyph code
  EXPECT_EQ(lead.Sub(1), Text(" \""));
  EXPECT_EQ(t.reply.RecallTail.Sub(0, 3), Text("\" :"));
  EXPECT_EQ(t.reply.EchoTail.Sub(0, 3), Text("\": "));

  // Labels: spaces and a colon in front of a label of letters.
  const std::pair<const Text*, const char*> labels[] = {
      {&t.log.NameLabel, "  :    "},
      {&t.log.DateLabel, "  :  "},
      {&t.log.TimeLabel, "  :   "},
      {&t.log.EndTimeLabel, " :   "},
  };
  for (const auto& [label, front] : labels) {
    // The front is matched exactly and the rest must be letters: NameLabel has 7 cells in front,
    // which leaves 3 of its 10 for the word.
    const std::size_t n = std::string(front).size();
    EXPECT_EQ(label->Sub(0, n), Text(front));
    EXPECT_TRUE(AllLetters(label->Sub(n))) << front;
  }
  for (const Text& day : t.log.DayNames) {
    // Day names are padded in front, so the leading spaces are skipped and what remains must be
    // letters only.
    std::size_t spaces = 0;
    while (spaces < day.size() && day[spaces] == ' ') ++spaces;
    EXPECT_TRUE(AllLetters(day.Sub(spaces))) << lettering::GlyphToLogical(day.view());
  }
  // The version number stands in both titles, in the glyph code's digits.
  const std::string version = "\x81.\x81\x81";
  // Found at whatever place it stands in the title; a new version number has to change both titles
  // and this string together.
  EXPECT_NE(t.log.LogTitle.str().find(version), std::string::npos);
  EXPECT_NE(kNationalTitle.str().find(version), std::string::npos);
}

}  // namespace
}  // namespace natter::app
