#include "tools/natter_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lettering/glyph_code.h"
#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "tools/inflection.h"

namespace natter::tools {
namespace {

TEST(SplitLines, AnyLineEndAndCtrlZ) {
  static const struct {
    const char* bytes;
    bool stop_at_ctrl_z;
    std::vector<std::string> lines;
  } cases[] = {
      {"", false, {}},
      {"a\r\nb\r\n", false, {"a", "b"}},
      {"a\nb", false, {"a", "b"}},
      {"a\rb\r", false, {"a", "b"}},
      {"a\r\r\nb\n\nc", false, {"a", "", "b", "", "c"}},
      {"a\r\nb\x1A" "c\r\nd", true, {"a", "b"}},
      {"a\x1A" "b", false, {"a\x1A" "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.bytes, c.stop_at_ctrl_z), c.lines) << c.bytes;
}

TEST(GuessKind, NameOrSetupLine) {
  EXPECT_EQ(GuessKind("x/demo.set.txt", "", false), FileKind::kSetup);
  EXPECT_EQ(GuessKind("demo.set", "", false), FileKind::kSetup);
  EXPECT_EQ(GuessKind("setup.txt", " title\r\n<a.kb\r\n", false), FileKind::kSetup);
  EXPECT_EQ(GuessKind("greet.kb.txt", ">x\r\n:y\r\n", false), FileKind::kKnowledgeBase);
}

// Line starts are found where SplitLines would begin a line.
TEST(AnyLineBeginsWith, LineStartsAsSplitLinesFindsThem) {
  static const struct {
    const char* bytes;
    bool stop_at_ctrl_z;
    bool found;
  } cases[] = {
      {"<a", false, true},         {"x<a", false, false},
      {"x\r\n<a", false, true},     {"x\r<a", false, true},
      {"x\n<a", false, true},       {"x\r\n\r\n<a", false, true},
      {"x\x1A\n<a", true, false},   {"x\x1A\n<a", false, true},
      {"", false, false},
  };
  for (const auto& c : cases) {
    bool split = false;
    for (const std::string& l : SplitLines(c.bytes, c.stop_at_ctrl_z))
      split = split || (!l.empty() && l[0] == '<');
    EXPECT_EQ(split, c.found) << c.bytes;
    EXPECT_EQ(AnyLineBeginsWith(c.bytes, "<", c.stop_at_ctrl_z), c.found) << c.bytes;
  }
}

// Problems found in what import wrote are reported at the source's lines.
TEST(ImportSource, EachLineWrittenNamesItsSourceLine) {
  const ImportResult r =
      ImportSource(FileKind::kKnowledgeBase, "\xEF\xBB\xBF/ a\n\n>سلام\r:x\r\n", false);
  EXPECT_EQ(r.bytes.substr(r.bytes.size() - 4), ":x\r\n");
  EXPECT_EQ(r.source_lines, (std::vector<std::size_t>{1, 2, 3, 4}));
}

TEST(ImportSource, MarkersStayAndLinesEndInCrLf) {
  ImportResult r =
      ImportSource(FileKind::kKnowledgeBase, "/ note\n>سلام\r\n:خوبی؟\r\n", false);
  ASSERT_TRUE(r.errors.empty());
  std::string expected = "/" + lettering::LogicalToGlyph(std::string_view(" note")).glyphs + "\r\n>" +
                         lettering::LogicalToGlyph(std::string_view("سلام")).glyphs + "\r\n:" +
                         lettering::LogicalToGlyph(std::string_view("خوبی؟")).glyphs + "\r\n";
  EXPECT_EQ(r.bytes, expected);
  // Glyph code, screen order: the last letter of "salam" is the leftmost cell.
  EXPECT_EQ(static_cast<std::uint8_t>(r.bytes[9]),
            lettering::GlyphForm(3, lettering::CodeOfLetter(0x0645)));
}

TEST(ImportSource, SetupFileNamesAreKeptByteForByte) {
  const std::string src =
      "\xEF\xBB\xBF شروع گفت‌وگو\n<نام (1).kb\n>log file.txt\n<\n";
  ImportResult r = ImportSource(FileKind::kSetup, src, false);
  ASSERT_TRUE(r.errors.empty());
  const std::vector<std::string> lines = SplitLines(r.bytes, true);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            " " + lettering::LogicalToGlyph(std::string_view("شروع گفت‌وگو")).glyphs);
  EXPECT_EQ(lines[1], "<نام (1).kb");
  EXPECT_EQ(lines[2], ">log file.txt");
  EXPECT_EQ(lines[3], "<");
  EXPECT_EQ(ExportNatterFile(FileKind::kSetup, r.bytes), src.substr(3));
}

TEST(ImportSource, CharactersWithoutGlyphCodeAreErrorsWithLineAndColumn) {
  // Line 3: marker, "سلام", space, an emoji at column 7, a guillemet at
  // column 9.
  const std::string src =
      ">سلام\n:خوبی\n:سلام \xF0\x9F\x98\x80 \xC2\xAB\n:\xFF\n\xD8\xB3\n";
  ImportResult r = ImportSource(FileKind::kKnowledgeBase, src, false);
  ASSERT_EQ(r.errors.size(), 4u);
  EXPECT_EQ(r.errors[0].line, 3u);
  EXPECT_EQ(r.errors[0].column, 7u);
  EXPECT_EQ(r.errors[0].message, "U+1F600 has no glyph code");
  EXPECT_EQ(r.errors[1].line, 3u);
  EXPECT_EQ(r.errors[1].column, 9u);
  EXPECT_EQ(r.errors[2].line, 4u);
  EXPECT_EQ(r.errors[2].message, "malformed UTF-8 has no glyph code");
  EXPECT_EQ(r.errors[3].line, 5u);
  EXPECT_EQ(r.errors[3].message, "a marker must be one ASCII character");

  ImportResult dropped =
      ImportSource(FileKind::kKnowledgeBase, ">سلام\n:سلام \xF0\x9F\x98\x80!\n", true);
  EXPECT_TRUE(dropped.errors.empty());
  EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, dropped.bytes), ">سلام\n:سلام !\n");
}

TEST(ImportSource, FoldsLettersWithoutCodesAndDropsVowelSigns) {
  // Hamza seats, teh marbuta, heh with yeh above, fatha and shadda.
  ImportResult r = ImportSource(FileKind::kKnowledgeBase,
                                ">رئیس\n:مسئولیت، مؤسسه، أمید، خانۀ مدرسة، مُحَمَّد، ۲٫۵\n", false);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, r.bytes),
            ">رییس\n:مسیولیت، موسسه، امید، خانه مدرسه، محمد، ۲.۵\n");
}

// The glyph-code text of one source line.
std::string Glyphs(std::string_view logical) {
  return lettering::LogicalToGlyph(logical).glyphs;
}

TEST(ImportSource, ConsecutiveTopicLinesShareTheRepliesThatFollow) {
  const std::string src = ">سلام\n>درود\n/ greeting\n:سلام!\n?جالبه\n:خوش اومدی\n>خوبی\n:خوبم\n";
  ImportResult r = ImportSource(FileKind::kKnowledgeBase, src, false);
  ASSERT_TRUE(r.errors.empty());
  // The first keyword takes the lines as written; the second only the
  // replies, so the comment and the general reply are not doubled.
  const std::string expected = ">" + Glyphs("سلام") + "\r\n/" + Glyphs(" greeting") + "\r\n:" +
                               Glyphs("سلام!") + "\r\n?" + Glyphs("جالبه") + "\r\n:" +
                               Glyphs("خوش اومدی") + "\r\n>" + Glyphs("درود") + "\r\n:" +
                               Glyphs("سلام!") + "\r\n:" + Glyphs("خوش اومدی") + "\r\n>" +
                               Glyphs("خوبی") + "\r\n:" + Glyphs("خوبم") + "\r\n";
  EXPECT_EQ(r.bytes, expected);
  // Each written line names the source line it came from.
  EXPECT_EQ(r.source_lines, (std::vector<std::size_t>{1, 3, 4, 5, 6, 2, 4, 6, 7, 8}));
  EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, r.bytes), src);
}

TEST(ImportSource, AStemBecomesOneTopicPerForm) {
  ImportResult r = ImportSource(FileKind::kKnowledgeBase, ">خسته+\n:خسته نباشی!\n", false);
  ASSERT_TRUE(r.errors.empty());
  EXPECT_TRUE(r.warnings.empty());
  const std::vector<std::string> lines = SplitLines(r.bytes, true);
  const std::size_t forms = ExpandStem(U"خسته").forms.size();
  ASSERT_EQ(lines.size(), 2 * forms);
  EXPECT_EQ(lines[0], ">" + Glyphs("خسته"));
  for (std::size_t i = 0; i < lines.size(); i += 2) EXPECT_EQ(lines[i + 1], ":" + Glyphs("خسته نباشی!"));
  const std::vector<std::string> want = {"خسته‌ام", "خستم", "خسته‌ست", "خسته‌ها"};
  for (const std::string& w : want)
    EXPECT_NE(std::find(lines.begin(), lines.end(), ">" + Glyphs(w)), lines.end()) << w;
}

TEST(ImportSource, WarnsAboutFormsTooLongToBeTyped) {
  ImportResult r = ImportSource(
      FileKind::kKnowledgeBase, "/ x\n>دل+\n:دلت گرفته؟\n>بی‌حوصلگی‌های‌خیلی‌طولانی+\n:آره\n", false);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].line, 4u);
  EXPECT_NE(r.warnings[0].message.find("more than 25 letters"), std::string::npos);
  // Problems of a stem line are reported once, at the stem's own columns.
  ImportResult bad = ImportSource(FileKind::kKnowledgeBase, ">کتاب\xC2\xAB+\n:آره\n", false);
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].column, 6u);
}

TEST(ExportNatterFile, GivesTheNotationsBack) {
  static const char* const kSources[] = {
      // a stem and a plain keyword in one group, general replies around
      "/ feelings\n>خسته+\n>کسل\n:خسته نباشی!\n:یه کم استراحت کن.\n?جالبه\n>سلام\n:سلام!\n",
      // a verb stem, then a stem alone, then two groups in a row
      ">می‌خور+\n:نوش جان!\n>هوا+\n:هوا چطوره؟\n>گربه+\n>سگ+\n:حیوون خونگی داری؟\n>مامان\n>مادر+\n:سلام برسون\n",
      // two stems side by side in one group
      ">صندلی+\n>میز+\n:خونه‌ت رو چیدی؟\n",
      // stems whose forms leave out everyday words (خانمو, دستمو, چاقو,
      // عمومی, پشت) and one that spells دستم with its own letters
      ">خانه+\n>دسته+\n:آره\n>دست+\n:دستت درد نکنه\n>چاق+\n>عمو+\n>پشه+\n>گوشی+\n:خب؟\n",
  };
  for (const char* src : kSources) {
    ImportResult r = ImportSource(FileKind::kKnowledgeBase, src, false);
    ASSERT_TRUE(r.errors.empty()) << src;
    EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, r.bytes), src);
  }
}

TEST(ExportNatterFile, TopicsThatDoNotShareTheirRepliesStayApart) {
  static const char* const kSources[] = {
      // equal replies, but a comment in the second topic's lines
      ">سلام\n:سلام!\n>درود\n/ x\n:سلام!\n",
      // the second topic has one reply more
      ">سلام\n:سلام!\n>درود\n:سلام!\n:خوش اومدی\n",
      // a stem's forms with one of them missing are plain keywords
      ">خسته\n:آره\n",
  };
  for (const char* src : kSources) {
    ImportResult r = ImportSource(FileKind::kKnowledgeBase, src, false);
    EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, r.bytes), src);
  }
  // The forms of a stem but one, in a group: written out one by one.
  StemForms forms = ExpandStem(U"کتاب");
  std::string src;
  for (std::size_t i = 0; i + 1 < forms.forms.size(); ++i)
    src += ">" + lettering::ToUtf8(forms.forms[i]) + "\n";
  src += ":کتاب خوندن رو دوست داری؟\n";
  ImportResult r = ImportSource(FileKind::kKnowledgeBase, src, false);
  EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, r.bytes), src);
}

TEST(ImportSource, TextsLongerThanNatterKeepsAreWarned) {
  const std::string reply(256, 'a');
  ImportResult kb = ImportSource(FileKind::kKnowledgeBase, ">x\n:" + reply + "\n:" +
                                     reply.substr(1) + "\n", false);
  ASSERT_EQ(kb.warnings.size(), 1u);
  EXPECT_EQ(kb.warnings[0].line, 2u);
  std::string long_line = " ";
  long_line.append(81, 'b');
  long_line += "\n";
  ImportResult set = ImportSource(FileKind::kSetup, long_line, false);
  ASSERT_EQ(set.warnings.size(), 1u);
  EXPECT_EQ(set.warnings[0].line, 1u);
}

// Sentences made of real words: Persian words (some with a ZWNJ inside),
// numbers in Persian and ASCII digits, Latin words and punctuation, each
// written as an author would. A Latin word is never directly beside a
// number: on screen "Windows 10" and "10 Windows" inside Persian text look
// the same, so no converter can tell them apart (see the next test).
class SentenceMaker {
 public:
  explicit SentenceMaker(unsigned seed) : rng_(seed) {}

  std::string Sentence() {
    static const char* const kWords[] = {
        "سلام", "خانواده", "مادرم", "چطوری", "امروز", "هوا",
        "باران", "کتاب", "ژاله", "آرش", "پژوهش", "غذا", "قهوه",
        "گربه", "ظهر", "ضعیف", "ثابت", "ذرت", "عشق", "صبح", "طلا",
        "فردا", "شیراز", "مهربان", "لاله", "بچه", "و", "به", "از",
        "با", "که", "را", "آب", "خیلی"};
    static const char* const kZwnjWords[] = {
        "می‌خواهم", "کتاب‌ها", "خانه‌ی", "بی‌حوصله",
        "خوش‌حال", "نامه‌های", "آن‌ها", "هم‌کلاسی"};
    static const char* const kLatin[] = {"Natter", "hello", "Tehran", "OK", "email", "USB"};
    static const char* const kNumbers[] = {"۱۲", "۱۳۹۹", "۵", "25", "10", "2026", "۰۷"};
    static const char* const kPunct[] = {"،", "؟", "!", ".", "؛", ":", ""};
    enum Kind { kWord, kZwnj, kLatinWord, kNumber };
    std::string s;
    int n = Pick(3, 10);
    Kind prev = kWord;
    for (int i = 0; i < n; ++i) {
      Kind k = static_cast<Kind>(Pick(0, 9) < 6 ? 0 : Pick(1, 3));
      if (i == 0 && k != kWord && k != kZwnj) k = kWord;  // sentences start in Persian
      if ((k == kLatinWord && prev == kNumber) || (k == kNumber && prev == kLatinWord)) k = kWord;
      if (i > 0) s += " ";
      switch (k) {
        case kWord: s += kWords[Pick(0, std::size(kWords) - 1)]; break;
        case kZwnj: s += kZwnjWords[Pick(0, std::size(kZwnjWords) - 1)]; break;
        case kLatinWord: s += kLatin[Pick(0, std::size(kLatin) - 1)]; break;
        case kNumber: s += kNumbers[Pick(0, std::size(kNumbers) - 1)]; break;
      }
      prev = k;
    }
    s += kPunct[Pick(0, std::size(kPunct) - 1)];
    return s;
  }

  std::string Keyword() {
    static const char* const kKeywords[] = {
        "سلام", "خوبی", "مادرم", "باران", "خداحافظ", "چای"};
    return kKeywords[Pick(0, std::size(kKeywords) - 1)];
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::mt19937 rng_;
};

TEST(RoundTrip, ExportOfImportGivesBackGeneratedSources) {
  SentenceMaker maker(20261222);
  static const char kMarkers[] = {':', '?', '*', '!', '/'};
  for (int file = 0; file < 40; ++file) {
    std::string src = "/ generated\n";
    for (int line = 0; line < 25; ++line) {
      if (line % 5 == 0) {
        src += ">" + maker.Keyword() + "\n";
      }
      src += kMarkers[maker.Pick(0, 4)] + maker.Sentence() + "\n";
    }
    ImportResult r = ImportSource(FileKind::kKnowledgeBase, src, false);
    ASSERT_TRUE(r.errors.empty()) << src;
    EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, r.bytes), src);
  }
}

TEST(RoundTrip, ScreenTextIsSettledEvenWhereTheSourceIsNot) {
  // Both orders look alike on screen; export gives the left-to-right phrase,
  // which imports to the very same bytes.
  const std::string a = ":من Windows 10 دارم\n";
  const std::string b = ":من 10 Windows دارم\n";
  ImportResult ra = ImportSource(FileKind::kKnowledgeBase, a, false);
  ImportResult rb = ImportSource(FileKind::kKnowledgeBase, b, false);
  EXPECT_EQ(ra.bytes, rb.bytes);
  EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, rb.bytes), a);
}

TEST(ExportNatterFile, ReadsLikeNatterAndWritesLf) {
  // A glyph-code file with a Ctrl-Z after its second line and mixed line
  // ends: the export stops there.
  const std::string glyphs = lettering::LogicalToGlyph(std::string_view("سلام")).glyphs;
  const std::string file = ">" + glyphs + "\r:" + glyphs + "\n\r\n\x1A:ignored\r\n";
  EXPECT_EQ(ExportNatterFile(FileKind::kKnowledgeBase, file), ">سلام\n:سلام\n\n");
}

}  // namespace
}  // namespace natter::tools
