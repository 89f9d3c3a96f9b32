#include "editor/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lettering/fribidi_reference_testing.h"
#include "lettering/glyph_code.h"
#include "lettering/glyph_display.h"
#include "lettering/glyph_input.h"
#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "platform/keyboard.h"
#include "platform/memory_platform.h"
#include "screen/screen_dump.h"
#include "screen/windows.h"

namespace natter::editor {
namespace {

constexpr int kFieldCol = 78;
constexpr int kFieldRow = 25;
constexpr int kMaxLen = 75;

// What the field (columns 4-80 of row 25) should show when it holds `line`.
std::string FieldOf(const std::string& line) {
  return std::string(kMaxLen - line.size(), ' ') + line + " <";
}

// A fresh conversation screen on `p`; then `keys` and Esc are typed into the
// editor, which starts with `line` and recalls `previous`.
std::uint16_t EditOnFreshScreen(platform::MemoryPlatform& p, const std::vector<std::uint16_t>& keys,
                                Text& line, const Text& previous) {
  screen::ShowHeader(p.Con(), screen::HeaderTexts{});
  for (std::uint16_t k : keys) p.PushKeyCode(k);
  p.PushKeyCode(platform::kKeyEsc);
  return EditLine(p, '<', line, previous, kFieldCol, kFieldRow, kMaxLen);
}

// The conversation's screen: the transcript window (rows 7-25) is current.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { screen::ShowHeader(p_.Con(), screen::HeaderTexts{}); }

  void Keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t c : codes) p_.PushKeyCode(c);
  }
  std::uint16_t Edit(int max_len = kMaxLen) {
    return EditLine(p_, '<', line_, previous_, kFieldCol, kFieldRow, max_len);
  }
  // Columns 4-80 of row 25: the 75-cell field, the space and the prompt.
  std::string Field() const { return p_.Row(kFieldRow).substr(3); }
  int CursorCol() { return p_.Con().WhereX(); }

  platform::MemoryPlatform p_;
  Text line_;
  Text previous_;
};

TEST_F(EditorTest, StartDrawsPromptAndBlankFieldAndPutsCursorAtFieldEnd) {
  // Leftovers on the row outside the field stay; the field is blanked.
  screen::WriteAt(p_.Con(), 80, kFieldRow, Text(std::string(80, 'x')));
  Keys({platform::kKeyEsc});
  EXPECT_EQ(Edit(), platform::kKeyEsc);
  EXPECT_EQ(p_.Row(kFieldRow), "xxx" + std::string(75, ' ') + " <");
  EXPECT_EQ(CursorCol(), 78);
  EXPECT_EQ(p_.Con().WhereY(), 19);  // the transcript window's row of screen row 25
  EXPECT_TRUE(line_.empty());
}

TEST_F(EditorTest, TypedCharactersGrowTheLineLeftwards) {
  p_.PushText("!#$");
  Keys({platform::kKeyEsc});
  EXPECT_EQ(Edit(), platform::kKeyEsc);
  EXPECT_EQ(line_.str(), "$#!");                      // the first key stands rightmost
  EXPECT_EQ(p_.Row(kFieldRow).substr(75, 3), "$#!");  // columns 76-78
  EXPECT_EQ(CursorCol(), 75);
}

TEST_F(EditorTest, LineGivenOnEntryIsShownWithTheCursorLeftOfIt) {
  line_ = Text("ABCDE");
  Keys({platform::kKeyEsc});
  Edit();
  EXPECT_EQ(Field(), FieldOf("ABCDE"));
  EXPECT_EQ(CursorCol(), 73);
}

// Editing keys on the line "ABCDE" (columns 74-78) with the recall text
// "XY". ASCII capitals and the signs typed here keep their codes in every
// form, so the expected line can be written plainly.
TEST_F(EditorTest, EditingKeys) {
  const std::uint16_t kCtrlA = 1, kTab = 9, kCtrlZ = 26;
  static const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    const char* line;
    int cursor_col;
  } kCases[] = {
      {"nothing", {}, "ABCDE", 73},
      {"home", {platform::kKeyHome}, "ABCDE", 78},
      {"home then end", {platform::kKeyHome, platform::kKeyEnd}, "ABCDE", 73},
      {"left stops left of the line", {platform::kKeyLeft, platform::kKeyLeft}, "ABCDE", 73},
      {"right moves onto characters", {platform::kKeyRight, platform::kKeyRight}, "ABCDE", 75},
      {"right stops at the field end", {platform::kKeyHome, platform::kKeyRight}, "ABCDE", 78},
      {"home backspace does nothing", {platform::kKeyHome, platform::kKeyBackspace}, "ABCDE", 78},
      {"end del does nothing", {platform::kKeyEnd, platform::kKeyDel}, "ABCDE", 73},
      // The cursor on character 3 (C, column 76).
      {"del removes the character under the cursor",
       {platform::kKeyHome, platform::kKeyLeft, platform::kKeyLeft, platform::kKeyDel},
       "ABDE",
       76},
      {"backspace removes the character right of the cursor",
       {platform::kKeyHome, platform::kKeyLeft, platform::kKeyLeft, platform::kKeyBackspace},
       "ABCE",
       77},
      {"backspace left of the line removes the last typed", {platform::kKeyBackspace}, "BCDE", 74},
      {"del on the rightmost character", {platform::kKeyHome, platform::kKeyDel}, "ABCD", 78},
      {"typing inside the line", {platform::kKeyHome, platform::kKeyLeft, platform::kKeyLeft, '!', '#'}, "ABC#!DE", 74},
      {"ctrl-y empties the line", {platform::kKeyCtrlY}, "", 78},
      {"f8 recalls", {platform::kKeyF8}, "XY", 76},
      {"f9 puts the recall left of the line", {platform::kKeyHome, platform::kKeyF9}, "XYABCDE", 71},
      {"f8 after ctrl-y", {platform::kKeyCtrlY, platform::kKeyF8}, "XY", 76},
      {"ignored keys",
       {platform::kKeyF1, platform::kKeyUp, platform::kKeyDown, platform::kKeyInsert, platform::kKeyPageUp, kCtrlA, kTab, kCtrlZ},
       "ABCDE",
       73},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    platform::MemoryPlatform p;
    Text line("ABCDE");
    EXPECT_EQ(EditOnFreshScreen(p, c.keys, line, Text("XY")), platform::kKeyEsc);
    EXPECT_EQ(line.str(), c.line);
    EXPECT_EQ(p.Row(kFieldRow).substr(3), FieldOf(c.line));
    EXPECT_EQ(p.Con().WhereX(), c.cursor_col);
    EXPECT_EQ(p.KeysLeft(), 0u);
  }
}

TEST_F(EditorTest, DelKeepsTheScreenCursorAndBackspaceFollowsTheLine) {
  // Del on character k leaves the cursor on character k - 1, in the same
  // cell; Backspace keeps it on character k, which moved one cell right.
  line_ = Text("ABCDE");
  Keys({platform::kKeyHome, platform::kKeyLeft, platform::kKeyLeft, platform::kKeyDel, '!', platform::kKeyEsc});
  Edit();
  EXPECT_EQ(line_.str(), "AB!DE");  // typed where C was
  line_ = Text("ABCDE");
  Keys({platform::kKeyHome, platform::kKeyLeft, platform::kKeyLeft, platform::kKeyBackspace, '!', platform::kKeyEsc});
  Edit();
  EXPECT_EQ(line_.str(), "ABC!E");
}

TEST_F(EditorTest, FullLineDropsKeysAndRecallsThatDoNotFit) {
  line_ = Text(std::string(kMaxLen, 'A'));
  previous_ = Text("XY");
  p_.PushText("!#$");
  Keys({platform::kKeyF9, platform::kKeyEsc});
  Edit();
  EXPECT_EQ(line_.str(), std::string(kMaxLen, 'A'));
  EXPECT_EQ(Field(), FieldOf(std::string(kMaxLen, 'A')));
  EXPECT_EQ(CursorCol(), 3);

  line_ = Text("ABC");
  previous_ = Text(std::string(kMaxLen + 1, 'X'));
  Keys({platform::kKeyHome, platform::kKeyF8, platform::kKeyEsc});
  Edit();
  EXPECT_EQ(line_.str(), "ABC");
  EXPECT_EQ(Field(), FieldOf("ABC"));
  EXPECT_EQ(CursorCol(), 78);  // a dropped recall does not move the cursor

  previous_ = Text(std::string(kMaxLen - 3, 'X'));
  Keys({platform::kKeyF9, platform::kKeyEsc});
  Edit();
  EXPECT_EQ(line_.str(), std::string(kMaxLen - 3, 'X') + "ABC");  // exactly full fits
  Keys({platform::kKeyF9, platform::kKeyEsc});
  Edit();
  EXPECT_EQ(line_.size(), static_cast<std::size_t>(kMaxLen));  // one more does not
}

// A pasted text reaches the editor as one key per character: the first 75
// are typed and the rest dropped, and the editor still takes its keys.
TEST_F(EditorTest, LongPasteIsCutAtTheLimit) {
  std::string paste;
  for (int i = 0; i < 300; ++i) paste += "!#$%&"[i % 5];
  p_.PushText(paste);
  Keys({platform::kKeyHome, platform::kKeyBackspace, platform::kKeyEnter});
  EXPECT_EQ(Edit(), platform::kKeyEnter);
  std::string want;
  for (int i = 0; i < kMaxLen; ++i) want.insert(want.begin(), "!#$%&"[i % 5]);
  EXPECT_EQ(line_.str(), want);  // Home Backspace on the rightmost does nothing
  EXPECT_EQ(p_.KeysLeft(), 0u);
}

// Every byte value as a key: nothing breaks the field or the limit, and the
// line holds only what the keys translate to.
TEST_F(EditorTest, AnyByteAsAKeyKeepsTheFieldWhole) {
  for (int b = 1; b < 256; ++b)
    p_.PushKeyCode(static_cast<std::uint16_t>(b == 13 || b == 27 ? 32 : b));
  Keys({platform::kKeyEsc});
  EXPECT_EQ(Edit(), platform::kKeyEsc);
  EXPECT_EQ(line_.size(), static_cast<std::size_t>(kMaxLen));
  EXPECT_EQ(p_.Row(kFieldRow).substr(78), " <");
  EXPECT_EQ(p_.Row(kFieldRow).substr(0, 3), "   ");
  const Text shown = Text(p_.Row(kFieldRow).substr(3, kMaxLen));
  EXPECT_EQ(shown, line_);
}

TEST_F(EditorTest, EnterFormsTheLeftmostCharacterUnlessTheLineIsFull) {
  // ASCII a-z can only come in as a recall; Enter gives it its normal form.
  static const struct {
    const char* previous;
    int max_len;
    const char* line;
  } kCases[] = {
      {"abc", 75, "Abc"}, {"abc", 4, "Abc"},    {"abc", 3, "abc"},  // exactly full: left as it is
      {"", 75, ""},       {" abc", 75, " abc"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    line_.clear();
    previous_ = Text(c.previous);
    Keys({platform::kKeyF8, platform::kKeyEnter});
    EXPECT_EQ(Edit(c.max_len), platform::kKeyEnter);
    EXPECT_EQ(line_.str(), c.line);
    EXPECT_EQ(p_.TrimmedRow(kFieldRow).substr(78 - line_.size()), std::string(c.line) + " <");
  }
}

TEST_F(EditorTest, EscKeepsTheTypedTextUnfinished) {
  p_.PushText("f");  // beh
  Keys({platform::kKeyEsc});
  EXPECT_EQ(Edit(), platform::kKeyEsc);
  ASSERT_EQ(line_.size(), 1u);
  // The typed letter keeps its form that joins towards its left.
  EXPECT_EQ(lettering::JoinClass[line_[0]], 2);
  EXPECT_EQ(lettering::LetterOf(line_[0])->base, U'\u0628');
}

// Long random runs of keys (typing, editing, recall, keys the editor ignores,
// every byte value) never break the field: after each edit the line fits,
// the row shows exactly the line right-aligned in a blank field with the
// prompt beside it, nothing outside the field changed, and the cursor stands
// within the line or just left of it.
TEST(EditorRandomTest, AnyKeysKeepTheFieldWhole) {
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const std::uint16_t kEditKeys[] = {platform::kKeyLeft,      platform::kKeyRight,  platform::kKeyHome, platform::kKeyEnd,   platform::kKeyDel,
                                     platform::kKeyBackspace, platform::kKeyF8,     platform::kKeyF9,   platform::kKeyCtrlY, platform::kKeyF1,
                                     platform::kKeyUp,        platform::kKeyInsert, 9,        1,
                                     platform::kKeyZwnj};
  for (int run = 0; run < 300; ++run) {
    SCOPED_TRACE(run);
    platform::MemoryPlatform p;
    screen::ShowHeader(p.Con(), screen::HeaderTexts{});
    const int max_len = 1 + static_cast<int>(next(75));
    const int first = kFieldCol - max_len + 1;
    screen::WriteAt(p.Con(), first - 1, kFieldRow, Text(std::string(static_cast<std::size_t>(first - 1), '#')));
    Text previous = Text(std::string(next(90), 'P'));
    Text line;
    for (int edit = 0; edit < 4; ++edit) {
      const int keys = static_cast<int>(next(200));
      for (int k = 0; k < keys; ++k) {
        switch (next(3)) {
          case 0:
            p.PushKeyCode(kEditKeys[next(std::size(kEditKeys))]);
            break;
          case 1:
            p.PushKeyCode(static_cast<std::uint16_t>(32 + next(224)));  // any typed byte
            break;
          default:
            // letters, breaks, digits and full stops
            p.PushText(std::string(1, "sghl fun,;'M25.."[next(16)]));
            break;
        }
      }
      p.PushKeyCode(next(2) != 0 ? platform::kKeyEnter : platform::kKeyEsc);
      EditLine(p, '<', line, previous, kFieldCol, kFieldRow, max_len);
      ASSERT_LE(line.size(), static_cast<std::size_t>(max_len));
      const std::string row = p.Row(kFieldRow);
      ASSERT_EQ(row.substr(0, static_cast<std::size_t>(first - 1)),
                std::string(static_cast<std::size_t>(first - 1), '#'));
      ASSERT_EQ(row.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(max_len)),
                std::string(static_cast<std::size_t>(max_len) - line.size(), ' ') + line.str());
      ASSERT_EQ(row.substr(78), " <");
      ASSERT_GE(p.Con().WhereX(), kFieldCol - static_cast<int>(line.size()));
      ASSERT_LE(p.Con().WhereX(), kFieldCol);
      ASSERT_EQ(p.Con().WhereY(), 19);
      previous = line;
      line =
          Text(std::string(next(3) == 0 ? next(static_cast<std::uint32_t>(max_len) + 1) : 0, 'L'));
    }
  }
}

// ---------------------------------------------------------------------------
// Persian words, typed as a person types them, compared with what GNU FriBidi
// draws for the same words: its Arabic joining and shaping to presentation
// forms, in a right-to-left paragraph.



// What the cells of row 25 from `first` to column 78 show.
std::u32string ShownField(const platform::MemoryPlatform& p, int first) {
  std::u32string out;
  for (int col = first; col <= kFieldCol; ++col)
    out.push_back(screen::ShownChar(p.Video(), col, kFieldRow));
  return out;
}

// Words and a sentence with the keys of the Latin layout that type them.
const struct {
  const char* word;
  const char* keys;
} kWords[] = {
    {"سلام", "sghl"},
    {"کتاب", ";jhf"},
    {"عینک", "udk;"},
    {"پژوهش", "mC,ia"},
    {"غذا", "ybh"},
    {"معلم", "lugl"},
    {"بعد", "fun"},
    {"چراغ", "]vhy"},
    {"آمد", "Hln"},
    {"شیء", "adM"},
    {"گفتگو", "'tj',"},
    {"بهتر", "fijv"},
    {"ضعیف", "qudt"},
    {"نهم", "kil"},
    {"ثابت", "ehfj"},
    {"صبح", "wfp"},
    {"ظرف", "zvt"},
    {"طلا", "xgh"},
    {"خوب", "o,f"},
    {"قهوه", "ri,i"},
    {"ژاله", "Chgi"},
    {"زنگ", "ck'"},
    {"جنگل", "[k'g"},
    {"چشم", "]al"},
    {"ذهن", "bik"},
    {"تغییر", "jyddv"},
    {"آسمان", "Hslhk"},
    {"شعر", "auv"},
    {"بچه", "f]i"},
    {"لیلا", "gdgh"},
    {"جزء", "[cM"},
    {"پنجره", "mk[vi"},
    {"سلام دنیا", "sghl nkdh"},
    {"یک دو سه", "d; n, si"},
    {"شیء و جزء", "adM , [cM"},
};

std::string ToText(const std::u32string& s) { return lettering::ToUtf8(s); }

TEST_F(EditorTest, WordsTypedByLatinKeysJoinAsStandardShapingDoes) {
  p_.Video().SetFontLoaded(true);
  for (const auto& w : kWords) {
    SCOPED_TRACE(w.word);
    const std::u32string want = lettering::FribidiShown(lettering::DecodeForTest(w.word));
    line_.clear();
    p_.PushText(w.keys);
    Keys({platform::kKeyEnter});
    EXPECT_EQ(Edit(), platform::kKeyEnter);
    ASSERT_EQ(line_.size(), want.size());
    EXPECT_EQ(ToText(ShownField(p_, kFieldCol - static_cast<int>(want.size()) + 1)), ToText(want));
    EXPECT_EQ(screen::ShownChar(p_.Video(), kFieldCol - static_cast<int>(want.size()), kFieldRow), U' ');
  }
}

// The same words typed on a Persian layout: the terminal turns each UTF-8
// character into the glyph code of its normal form.
TEST_F(EditorTest, WordsTypedInUnicodeJoinAsStandardShapingDoes) {
  p_.Video().SetFontLoaded(true);
  for (const auto& w : kWords) {
    SCOPED_TRACE(w.word);
    const std::u32string logical = lettering::DecodeForTest(w.word);
    const std::u32string want = lettering::FribidiShown(logical);
    line_.clear();
    for (char32_t cp : logical) {
      const std::uint8_t g = cp == U' ' ? ' ' : lettering::GlyphForUnicode(cp);
      ASSERT_NE(g, 0) << static_cast<int>(cp);
      p_.PushKey(platform::KeyStroke{g, 0});
    }
    // A space after the words settles the last as well as Enter does.
    Keys({' ', platform::kKeyEnd, platform::kKeyBackspace, platform::kKeyEnter});
    EXPECT_EQ(Edit(), platform::kKeyEnter);
    ASSERT_EQ(line_.size(), want.size());
    EXPECT_EQ(ToText(ShownField(p_, kFieldCol - static_cast<int>(want.size()) + 1)), ToText(want));
  }
}

// The keys a terminal with a Persian layout sends for `logical`: each
// character as the key decoder gives it (ZWNJ as its own key).
void PushTyped(platform::MemoryPlatform& p, const std::u32string& logical) {
  for (char32_t cp : logical) {
    if (cp == 0x200C) {
      p.PushKeyCode(platform::kKeyZwnj);
    } else if (cp < 0x80) {
      p.PushKeyCode(static_cast<std::uint16_t>(cp));
    } else {
      const std::uint8_t g = lettering::GlyphForUnicode(cp);
      ASSERT_NE(g, 0) << static_cast<int>(cp);
      p.PushKey(platform::KeyStroke{g, 0});
    }
  }
}

// Lines with a ZWNJ or a number, typed in reading order: the field shows
// what standard bidi and shaping draw (the ZWNJ takes no cell, numbers read
// left to right), and the line, as the transcript and the log keep it,
// reads back as what was typed, ZWNJ included.
TEST_F(EditorTest, ZwnjAndNumbersShowAsStandardShapingAndBidiDraw) {
  p_.Video().SetFontLoaded(true);
  static const char* const kLines[] = {
      "خسته‌ام",
      "می‌خوام برم",
      "کتاب‌ها رو خوندی؟",
      "بی‌حوصله‌ام",
      "من ۲۵ سالمه",
      "۱۴۰۳",
      "سال 2024 بود",
      "قیمتش ۲.۵ میلیونه",
      "دمای هوا ۳۷.۵ درجه‌ست",
      "اتاق ۱۲ و ۱۳",
      "ساعت۵",
      "دیروز ۲۵ بود.",
      "فقط ۷.",
      "۱۲ ۳۴ ۵۶",
      "نسخه ۱.۲.۳",
  };
  for (const char* text : kLines) {
    SCOPED_TRACE(text);
    const std::u32string logical = lettering::DecodeForTest(text);
    const std::u32string want = lettering::FribidiShown(logical);
    line_.clear();
    PushTyped(p_, logical);
    Keys({platform::kKeyEnter});
    EXPECT_EQ(Edit(), platform::kKeyEnter);
    ASSERT_EQ(line_.size(), want.size());
    EXPECT_EQ(ToText(ShownField(p_, kFieldCol - static_cast<int>(want.size()) + 1)), ToText(want));
    // What the log keeps reads back as the line typed (the digit keys type
    // Persian digits).
    std::u32string typed = logical;
    for (char32_t& c : typed)
      if (c >= '0' && c <= '9') c = 0x06F0 + (c - '0');
    EXPECT_EQ(lettering::GlyphToLogical(line_.view()), ToText(typed));
    EXPECT_EQ(CursorCol(), kFieldCol - static_cast<int>(want.size()));
  }
}

TEST_F(EditorTest, AZwnjTakesNoCellAndBreaksTheJoinOnBothSides) {
  // Typed between two letters of a word, with the cursor moved there: the
  // letters on both sides take their break forms; nothing is inserted.
  line_.clear();
  PushTyped(p_, lettering::DecodeForTest("کتابها"));
  Keys({platform::kKeyHome, platform::kKeyLeft, platform::kKeyLeft, platform::kKeyLeft,
        platform::kKeyLeft, platform::kKeyZwnj, platform::kKeyEnter});
  Edit();
  EXPECT_EQ(lettering::GlyphToLogical(line_.view()), "کتاب‌ها");
  EXPECT_EQ(CursorCol(), kFieldCol - 6 + 2);
  // On an empty line, or twice in a row, it changes nothing.
  line_.clear();
  Keys({platform::kKeyZwnj, platform::kKeyZwnj, platform::kKeyEsc});
  Edit();
  EXPECT_TRUE(line_.empty());
  EXPECT_EQ(CursorCol(), kFieldCol);
}

// Digit keys and editing keys around numbers. Lines are written in screen
// order with 0-9 for the digits 80h-89h; "!" stands for any character that
// is not part of a number.
TEST_F(EditorTest, NumbersReadLeftToRightWhileTypingAndEditing) {
  auto glyphs = [](const std::string& s) {
    std::string out;
    for (char c : s) out.push_back(c >= '0' && c <= '9' ? static_cast<char>(0x80 + (c - '0')) : c);
    return out;
  };
  using K = std::vector<std::uint16_t>;
  const std::uint16_t kBs = platform::kKeyBackspace, kLeft = platform::kKeyLeft,
                      kRight = platform::kKeyRight, kHome = platform::kKeyHome,
                      kDel = platform::kKeyDel, kF8 = platform::kKeyF8;
  static const struct {
    const char* name;
    const char* previous;
    K keys;
    const char* line;
    int cursor;  // CursorIndex afterwards
  } kCases[] = {
      {"digits in a row read as typed", "", {'2', '5'}, "25", 0},
      {"the next sign goes left of the number", "", {'2', '5', '!'}, "!25", 0},
      {"a number after a sign", "", {'!', '1', '2'}, "12!", 0},
      {"a decimal separator between digits", "", {'2', '.', '5'}, "2.5", 0},
      {"a full stop after a number stands left of it", "", {'2', '.'}, ".2", 0},
      {"two stops: the second is no separator", "", {'2', '.', '.', '5'}, "5..2", 0},
      {"backspace takes the digit typed last", "", {'2', '3', kBs, '5'}, "25", 0},
      {"backspace after a separator's digit puts the stop back", "", {'2', '.', '5', kBs}, ".2", 0},
      {"backspace on the stop, then a digit", "", {'2', '.', kBs, '5'}, "25", 0},
      {"backspace takes the sign typed after a number", "", {'2', '5', '!', kBs}, "25", 0},
      {"typing inside a number", "", {'1', '2', '3', '4', kRight, kRight, '9'}, "12934", 3},
      {"typing at a number's right end", "", {'1', '2', kHome, '3'}, "123", 3},
      {"a sign at a number's right end", "", {'1', '2', kHome, '!'}, "12!", 2},
      {"a separator typed inside a number", "", {'1', '2', '3', '4', kRight, kRight, '.', '5'},
       "12.534", 4},
      {"backspace inside a number removes right of the cursor", "",
       {'1', '2', '3', '4', kRight, kRight, kBs}, "124", 2},
      {"del removes the character under the cursor", "", {'!', '2', '5', kRight, kDel}, "5!", 0},
      {"left and right move over the cells", "", {'2', '5', kRight, kRight, kLeft}, "25", 1},
      {"a number after a recalled number continues it", "12!", {kF8, '3'}, "123!", 0},
      {"a letter-like sign after a recalled number", "12!", {kF8, '#'}, "#12!", 0},
      {"f9 puts a recalled number left of the line, and typing continues it", "12!",
       {'#', platform::kKeyF9, '3', kBs, kBs}, "1!#", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    platform::MemoryPlatform p;
    Text line;
    EditOnFreshScreen(p, c.keys, line, Text(glyphs(c.previous)));
    EXPECT_EQ(line.str(), glyphs(c.line));
    EXPECT_EQ(p.Row(kFieldRow).substr(3), FieldOf(glyphs(c.line)));
    EXPECT_EQ(p.Con().WhereX(), kFieldCol - static_cast<int>(line.size()) + c.cursor);
  }
}

// The editor redraws only the cells a typed key changes. After any number
// of keys (the edit ended there by Esc, which draws nothing more), the field
// must show exactly the line, right-aligned, as a whole redraw would.
TEST(EditorRandomTest, EveryKeyLeavesTheFieldAsAWholeRedrawWould) {
  std::uint32_t seed = 777;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const std::uint16_t kMoves[] = {platform::kKeyLeft, platform::kKeyRight, platform::kKeyHome,
                                  platform::kKeyEnd,  platform::kKeyDel,   platform::kKeyBackspace};
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    std::vector<std::uint16_t> keys;
    for (int k = 0; k < 60; ++k) {
      const std::uint32_t r = next(10);
      if (r == 0) {
        keys.push_back(kMoves[next(std::size(kMoves))]);
      } else {
        keys.push_back(static_cast<std::uint8_t>("sghl fun,;'M]i1.2"[next(17)]));
      }
    }
    for (std::size_t typed = 0; typed <= keys.size(); ++typed) {
      platform::MemoryPlatform p;
      Text line;
      EditOnFreshScreen(p, std::vector<std::uint16_t>(keys.begin(), keys.begin() + typed), line,
                        Text());
      ASSERT_EQ(p.Row(kFieldRow).substr(3), FieldOf(line.str())) << "after " << typed << " keys";
    }
  }
}

}  // namespace
}  // namespace natter::editor
