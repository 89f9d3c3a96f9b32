#include "lettering/persian_text.h"

#include <gtest/gtest.h>

#include <random>

#include "lettering/fribidi_reference_testing.h"
#include "lettering/glyph_code.h"
#include "lettering/glyph_display.h"
#include "lettering/utf8.h"

namespace natter::lettering {
namespace {

// Real sentences: Persian with numbers in both digit sets, ZWNJ inside
// words, Latin words, punctuation, brackets, the four signs.
const char* const kSentences[] = {
    "سلام، حال شما چطور است؟",
    "من ۲۵ سال دارم.",
    "کتاب‌ها را روی میز گذاشتم.",
    "می‌خواهم با Natter حرف بزنم.",
    "ساعت 10:30 است.",
    "او در سال ۱۳۹۹ به تهران آمد.",
    "ایمیل من ali@example.com است",
    "قیمت (تقریبی) ۵۰۰ تومان است؛ ارزان است!",
    "خانه‌ی ما بزرگ است",
    "معلم بعد از ظهر چراغ را روشن کرد",
    "ژاله و آرش به مدرسه رفتند",
    "این جزء شیء است",
    "من Windows 10 دارم",
    "عینک غذا فرش گربه پژوهش",
    "سـلام",
    "نامه‌های عشق",
    "hello world",
    "۱۲ + 3 = ۱۵",
    "لا الله",
    "۵۰% تخفیف",
    "نسخه 1.5 از برنامه",
    "سلام!!!",
    "دما -۵ درجه است",
    " سلام  دنیا ",
    "سال‌های ۱۳۹۹ و ۱۴۰۰",
    "سلام (abc) دنیا",
    "قیمت: $20",
    "بچه‌ها گفتند \"بله\"",
};

TEST(PersianTextTest, ShownTextMatchesFribidiShaping) {
  for (const char* s : kSentences) {
    GlyphLine g = LogicalToGlyph(std::string_view(s));
    EXPECT_TRUE(g.unknown.empty()) << s;
    Text t = Text::FromBytes(reinterpret_cast<const std::uint8_t*>(g.glyphs.data()),
                             g.glyphs.size());
    EXPECT_EQ(ShownText(t, true), ToUtf8(FribidiShown(DecodeForTest(s)))) << s;
  }
}

// The same lines on a screen row, right-aligned, with frame characters
// around them: every cell shows what FriBidi draws there, the frames keep
// their shapes, and before the font is loaded the cells are code page 437.
TEST(PersianTextTest, ScreenCellsMatchFribidiShaping) {
  for (const char* s : kSentences) {
    GlyphLine g = LogicalToGlyph(std::string_view(s));
    std::u32string want = FribidiShown(DecodeForTest(s));
    ASSERT_EQ(want.size(), g.glyphs.size()) << s;
    const Text framed(std::string("\xBA") + g.glyphs + "\xBA");  // a frame on each side
    EXPECT_EQ(ShownText(framed, true), ToUtf8(U"\u2551" + want + U"\u2551")) << s;
    std::u32string before;
    for (std::size_t i = 0; i < g.glyphs.size(); ++i)
      before += Cp437ToUnicode(static_cast<std::uint8_t>(g.glyphs[i]));
    EXPECT_EQ(ShownText(Text(g.glyphs), false), ToUtf8(before)) << s;
  }
}

TEST(PersianTextTest, RoundTripGivesBackTheSource) {
  for (const char* s : kSentences) {
    GlyphLine g = LogicalToGlyph(std::string_view(s));
    EXPECT_EQ(GlyphToLogical(g.glyphs), s);
  }
}

// Whatever the screen shows, GlyphToLogical gives a text that converts back
// to it: random lines of letters, ZWNJ, both digit sets, Latin letters,
// weak and neutral ASCII, brackets and the signs.
TEST(PersianTextTest, ConversionBackIsAlwaysConsistent) {
  const std::u32string pieces[] = {U"س", U"ل", U"ا", U"ب", U"ه", U"ی", U"ء", U"ع", U"غ",
                                   U" ", U"\u200C", U"1", U"2", U"۳", U"a", U"B", U".", U",",
                                   U"(", U")", U"%", U"-", U"+", U"!", U":", U"/", U"؟", U"،",
                                   U"ـ", U"[", U"]", U"<", U">", U"#", U"$", U"═"};
  std::mt19937 rng(7);
  for (int t = 0; t < 3000; ++t) {
    std::u32string s;
    int len = static_cast<int>(rng() % 14);
    for (int i = 0; i < len; ++i) s += pieces[rng() % std::size(pieces)];
    std::string glyphs = LogicalToGlyph(std::u32string_view(s)).glyphs;
    std::u32string back = GlyphToLogical32(glyphs);
    ASSERT_EQ(LogicalToGlyph(std::u32string_view(back)).glyphs, glyphs)
        << ToUtf8(s) << " came back as " << ToUtf8(back);
  }
}

TEST(PersianTextTest, ZwnjTakesNoCellButSeparatesForms) {
  std::string with = LogicalToGlyph(std::string_view("می‌خواهم")).glyphs;
  std::string without = LogicalToGlyph(std::string_view("میخواهم")).glyphs;
  ASSERT_EQ(with.size(), without.size());
  EXPECT_NE(with, without);
  // Screen order: the yeh stands left of the meem; with ZWNJ it takes its
  // non-joining form and the khah after it its initial one.
  auto yeh_index = with.size() - 2;
  EXPECT_FALSE(JoinsLeft(static_cast<std::uint8_t>(with[yeh_index])));
  EXPECT_TRUE(JoinsLeft(static_cast<std::uint8_t>(without[yeh_index])));
  // Both normalise to the same word.
  for (std::size_t i = 0; i < with.size(); ++i)
    EXPECT_EQ(NormTable[static_cast<std::uint8_t>(with[i])],
              NormTable[static_cast<std::uint8_t>(without[i])]);
}

TEST(PersianTextTest, DigitsFoldsAndSigns) {
  struct {
    const char* logical;
    std::string glyphs;  // screen order
  } cases[] = {
      {"۱۲", "\x81\x82"},
      {"١٢", "\x81\x82"},  // Arabic-Indic digits type the same digits
      {"12", "12"},        // ASCII digits stay ASCII
      {"؟", "\xFF"},
      {"،", "\x8A"},
      {"؛", "\x8C"},
      {"ي", "\xFB"},  // Arabic yeh is the Persian yeh
      {"ى", "\xFB"},  // alef maksura too
      {"ك", "\xEC"},  // Arabic kaf is keheh
      {"a(b)", "a(b)"},
      {"═║", "\xBA\xCD"},  // neutrals in right-to-left text
  };
  for (const auto& c : cases) {
    GlyphLine g = LogicalToGlyph(std::string_view(c.logical));
    EXPECT_TRUE(g.unknown.empty()) << c.logical;
    EXPECT_EQ(g.glyphs, c.glyphs) << c.logical;
  }
  // Brackets in right-to-left text are stored mirrored and come back.
  GlyphLine g = LogicalToGlyph(std::string_view("(سلام)"));
  EXPECT_EQ(g.glyphs.front(), '(');
  EXPECT_EQ(g.glyphs.back(), ')');
  EXPECT_EQ(GlyphToLogical(g.glyphs), "(سلام)");
}

TEST(PersianTextTest, LettersWithoutCodesAreFoldedAndVowelSignsLeftOut) {
  static const struct {
    const char* written;
    const char* read_as;
  } cases[] = {
      {"رئیس", "رییس"},     {"أمید", "امید"},        {"إسلام", "اسلام"},  {"ٱلله", "الله"},
      {"مؤسسه", "موسسه"},   {"مدرسة", "مدرسه"},      {"خانۀ ما", "خانه ما"},
      {"خانهٔ ما", "خانه ما"}, {"مُحَمَّد", "محمد"}, {"کتاباً", "کتابا"}, {"رحمٰن", "رحمن"},
      {"۲٫۵ کیلو", "۲.۵ کیلو"},
  };
  for (const auto& c : cases) {
    GlyphLine g = LogicalToGlyph(std::string_view(c.written));
    EXPECT_TRUE(g.unknown.empty()) << c.written;
    EXPECT_EQ(g.glyphs, LogicalToGlyph(std::string_view(c.read_as)).glyphs) << c.written;
  }
}

TEST(PersianTextTest, UnknownCharactersAreReportedWithTheirColumn) {
  // A guillemet (column 2), a Cyrillic letter (column 6), a tab (column 7).
  GlyphLine g = LogicalToGlyph(std::string_view("ب«اب Ж\tا"));
  ASSERT_EQ(g.unknown.size(), 3u);
  EXPECT_EQ(g.unknown[0].column, 2u);
  EXPECT_EQ(g.unknown[0].character, U'«');
  EXPECT_EQ(g.unknown[1].column, 6u);
  EXPECT_EQ(g.unknown[1].character, U'Ж');
  EXPECT_EQ(g.unknown[2].column, 7u);
  EXPECT_EQ(g.unknown[2].character, U'\t');
  // The rest of the line converts as if they were not there.
  EXPECT_EQ(g.glyphs, LogicalToGlyph(std::string_view("باب ا")).glyphs);

  GlyphLine bad = LogicalToGlyph(std::string_view("a\xFF\xC3z"));
  ASSERT_EQ(bad.unknown.size(), 2u);
  EXPECT_EQ(bad.unknown[0].column, 2u);
  EXPECT_EQ(bad.unknown[0].character, U'\uFFFD');
  EXPECT_EQ(bad.unknown[1].column, 3u);
  EXPECT_EQ(bad.glyphs, "az");
}

// Screen order cannot tell "2020 Windows" from "Windows 2020" inside Persian
// text; the conversion back reads them as one left-to-right phrase.
TEST(PersianTextTest, NumberBesideLatinWordReadsAsOnePhrase) {
  std::string a = LogicalToGlyph(std::string_view("سال 2020 Windows")).glyphs;
  std::string b = LogicalToGlyph(std::string_view("سال Windows 2020")).glyphs;
  EXPECT_EQ(a, b);
  EXPECT_EQ(GlyphToLogical(a), "سال Windows 2020");
}

TEST(PersianTextTest, GlyphToLogicalOfTypedText) {
  // What the editor stores for "سلام" typed and finished: screen order.
  std::string glyphs = LogicalToGlyph(std::string_view("سلام")).glyphs;
  EXPECT_EQ(glyphs.size(), 4u);
  EXPECT_EQ(GlyphToLogical(glyphs), "سلام");
  EXPECT_EQ(GlyphToLogical(""), "");
}

// A line of right-to-left text and neutrals goes back by table steps; any
// other by FriBidi. Both ways must give the same text for every line, and
// the UTF-8 form must be the UTF-32 one encoded.
TEST(PersianTextTest, TableWayBackMatchesTheGeneralWay) {
  std::mt19937 rng(17);
  // Letters in all their forms, spaces, signs, the kashida, frames and the
  // odd digit or Latin letter (which send the line the general way).
  std::vector<std::uint8_t> pool;
  for (int c = 0x80; c < 0x100; ++c) pool.push_back(static_cast<std::uint8_t>(c));
  for (int i = 0; i < 64; ++i) pool.push_back(' ');
  for (int c : {'.', '!', '(', ')', '"', ':', '-', '1', 'a', '\x07', '\x1F'})
    pool.push_back(static_cast<std::uint8_t>(c));
  int fast = 0;
  for (int run = 0; run < 6000; ++run) {
    std::string cells(rng() % 90, ' ');
    const bool rtl_only = run % 2 == 0;
    for (char& c : cells) {
      std::uint8_t g;
      do {
        g = pool[rng() % pool.size()];
      } while (rtl_only && (kGlyphCode[g].kind == GlyphKind::kDigit ||
                            (g < 0x80 && g != ' ' && g != '.' && g != '!')));
      c = static_cast<char>(g);
    }
    const std::u32string general = GlyphToLogicalGeneral(cells);
    ASSERT_EQ(GlyphToLogical32(cells), general) << run;
    ASSERT_EQ(GlyphToLogical(cells), ToUtf8(general)) << run;
    fast += rtl_only;
  }
  EXPECT_GT(fast, 0);
}

// The direct way back must give what the general way (FriBidi confirming
// each guess) gives, wherever it answers: on every line of up to five cells
// over one cell of each type the rules tell apart, on lines of the shapes
// Natter's files and the bench's keywords have, and on random lines of any
// codes. It answers for every line without a bracket, and only for those.
TEST(PersianTextTest, DirectWayBackMatchesTheGeneralWay) {
  std::size_t direct = 0, lines = 0;
  auto check = [&](const std::string& cells) {
    ++lines;
    const std::u32string general = GlyphToLogicalGeneral(cells);
    std::u32string out = U"untouched";
    const bool answered = GlyphToLogicalDirect(cells, &out);
    const bool bracket = cells.find_first_of("()[]{}") != std::string::npos;
    EXPECT_EQ(answered, !bracket) << ::testing::PrintToString(cells);
    if (answered) {
      ++direct;
      EXPECT_EQ(out, general) << ::testing::PrintToString(cells);
    } else {
      EXPECT_EQ(out, U"untouched");
    }
    EXPECT_EQ(GlyphToLogical32(cells), general) << ::testing::PrintToString(cells);
    EXPECT_EQ(GlyphToLogical(cells), ToUtf8(general)) << ::testing::PrintToString(cells);
    return !::testing::Test::HasFailure();
  };
  // A letter that joins on both sides (medial and isolated), Latin letters,
  // both digit sets, the separators and terminators, spaces, other
  // neutrals (a mirrored one, a frame) and a bracket.
  const std::uint8_t kinds[] = {0xF5, 0xF4, 'a', '1',  0x82, '+', '%', ',',
                                0x8A, ' ',  '!', '<', 0xBA, '$', ')'};
  constexpr std::size_t k = std::size(kinds);
  for (std::size_t len = 0; len <= 5; ++len) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < len; ++i) count *= (len == 5 ? 10 : k);
    for (std::size_t code = 0; code < count; ++code) {
      // Lines of five cells use the first ten kinds, to keep the test fast.
      std::string cells;
      for (std::size_t i = 0, c = code; i < len; ++i, c /= (len == 5 ? 10 : k))
        cells.push_back(static_cast<char>(kinds[c % (len == 5 ? 10 : k)]));
      ASSERT_TRUE(check(cells));
    }
  }
  const char* const shapes[] = {
      "\xFC\xE1NAIEE",                 // a bench keyword: letters, then Latin
      "\xE1\xDE\xB2\xF4\xCDMJKND",     // frames between letters and Latin
      "\x81\x82 Windows \xF4\xE1",     // a number beside a Latin word
      "10 Windows \xF4\xE1",
      "\xF4 1.5 \xE1", "\xF4 1,5 \xE1", "\xF4 1+2 \xE1", "\xF4 1++2 \xE1",
      "\xF4 %5 \xE1", "\xF4 5%% \xE1", "\xF4 $ 5 \xE1", "\xF4 a, b \xE1",
      "\xF4\x81\x8A\x82\xE1", "\x81\x8A\x82", "\x81+\x82 \xF4",   // Arabic numbers
      "a   ", "   a", " \xF4 a ", "  ", "a", "1", "\xF4",           // ends of the line
      "\xF4 a \xBA\xCD b \xE1", "a <b> c", "\xF4 <a> \xE1",
      "\xF4\x8B\xF5 a\x8B b",                                   // the kashida
  };
  for (const char* s : shapes) ASSERT_TRUE(check(s)) << s;
  // Random lines: mostly letters and Latin words, with digits, spaces and
  // every other code now and then; long ones too, past the twelve neutrals
  // that the guesses search through completely.
  std::mt19937 rng(2026);
  for (int run = 0; run < 4000; ++run) {
    std::string cells(rng() % (run % 10 == 0 ? 120 : 24), ' ');
    for (char& c : cells) {
      const unsigned r = rng() % 16;
      c = static_cast<char>(r < 5    ? 0x8D + rng() % 0x23
                            : r < 9  ? 'a' + rng() % 26
                            : r < 11 ? (rng() % 2 ? '0' : 0x80) + rng() % 10
                            : r < 13 ? ' '
                                     : rng() % 256);
    }
    ASSERT_TRUE(check(cells)) << run;
  }
  EXPECT_GT(direct, lines / 2);
}

}  // namespace
}  // namespace natter::lettering
