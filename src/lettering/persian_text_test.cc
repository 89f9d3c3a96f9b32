#include "lettering/persian_text.h"

#include <gtest/gtest.h>

#include <fribidi.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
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

// Brackets beside Latin text: several logical lines draw the same cells,
// and the way back reads the one whose brackets pair, the brackets standing
// right to left (in the Persian text) where they can.
TEST(PersianTextTest, BracketsBesideLatinTextComeBackPaired) {
  static const struct {
    const char* source;
    const char* read_as;  // nullptr: the source itself
  } cases[] = {
      // Latin in brackets in a Persian line, Latin text next to them.
      {"/ \"سلام\" (hi) and \"خوبی؟\" (how are you)", nullptr},
      {"/ replies (for \"آره\")", nullptr},
      {"سلام (hi) and you", nullptr},
      {"سلام (a) b (c) d", nullptr},
      {"سلام (a b) c d", nullptr},
      {"سلام \"(hi) there\"", nullptr},
      {"/ \"X رو دوست داری؟\" (do you like X?)", nullptr},
      {"من (Natter) رو دوست دارم", nullptr},
      {"سلام a (b) c", nullptr},
      // Persian in brackets in a Latin-led line.
      {"hello (سلام) world", nullptr},
      {"hi (سلام) and (خوبی) bye", nullptr},
      {"/ foo) سلام (bar", nullptr},
      // Nested.
      {"سلام (hi (there)) خوبی", nullptr},
      {"سلام (hi (there) you) خوبی", nullptr},
      {"(سلام خوبی)", nullptr},
      // Smileys pair with nothing and stay as written.
      {"خوبم :) thanks", nullptr},
      {"thanks :) مرسی", nullptr},
      {"سلام :) hi :)", nullptr},
      {"(hi) :) سلام", nullptr},
      {"ok :( سلام", nullptr},
      {"سلام (hi) :) bye", nullptr},
      {"سلام a) b", nullptr},
      // A Latin word with a Latin aside in brackets draws as the aside
      // before the word does: both pair, and the brackets read right to left.
      {"از Windows (x64) استفاده کن", "از (x64) Windows استفاده کن"},
      {"سلام hello (world)", "سلام (world) hello"},
      // A reading that the way back gave before and whose brackets pair
      // stays, though another one reads more of them right to left.
      {"سلام ((hi) and you) خوبی", "سلام (and you (hi)) خوبی"},
  };
  for (const auto& c : cases) {
    const std::string glyphs = LogicalToGlyph(std::string_view(c.source)).glyphs;
    const std::string back = GlyphToLogical(glyphs);
    EXPECT_EQ(back, c.read_as != nullptr ? c.read_as : c.source);
    EXPECT_EQ(LogicalToGlyph(std::string_view(back)).glyphs, glyphs) << c.source;
  }
}

// The brackets of `text` that the bidirectional algorithm pairs with none
// (rule BD16: a closing bracket takes the nearest open one of its kind, and
// those above it are left open).
std::size_t UnpairedBrackets(const std::u32string& text) {
  std::vector<std::pair<FriBidiBracketType, bool>> open;  // kind, and whether paired
  std::size_t unpaired = 0;
  for (char32_t ch : text) {
    const FriBidiBracketType b = fribidi_get_bracket(ch);
    if (b == FRIBIDI_NO_BRACKET) continue;
    if (FRIBIDI_IS_BRACKET_OPEN(b)) {
      open.push_back({FRIBIDI_BRACKET_ID(b), false});
      continue;
    }
    std::size_t k = open.size();
    while (k > 0 && open[k - 1].first != FRIBIDI_BRACKET_ID(b)) --k;
    if (k == 0) {
      ++unpaired;
      continue;
    }
    unpaired += open.size() - k;
    open.resize(k - 1);
  }
  return unpaired + open.size();
}

// The reading the way back chose before it looked at brackets, kept as the
// reference: each run of cells between right-to-left ones takes the first
// guess that FriBidi confirms, tried in the same order, whether its brackets
// pair or not. nullopt for a run of more than twelve neutrals, which that
// search did not try completely. For lines without ZWNJ and control codes.
std::optional<std::u32string> FirstConfirmedReading(const std::string& cells) {
  const std::size_t n = cells.size();
  std::vector<char32_t> chars(n);
  std::vector<int> kind(n);  // 0 right to left, 1 left to right or a number, 2 neutral
  std::vector<int> levels(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint8_t>(cells[i]);
    const GlyphInfo& g = kGlyphCode[c];
    chars[i] = g.kind == GlyphKind::kLetter                 ? g.letter
               : g.kind == GlyphKind::kAscii || c < 0x80 ? char32_t{c}
                                                           : g.shown;
    const FriBidiCharType t = fribidi_get_bidi_type(chars[i]);
    kind[i] = FRIBIDI_IS_RTL(t) && FRIBIDI_IS_STRONG(t) ? 0
              : FRIBIDI_IS_NUMBER(t) || FRIBIDI_IS_STRONG(t) ? 1
                                                             : 2;
    levels[i] = kind[i] == 1 ? 2 : 1;
  }
  // Right to left, each run at level 2 from left to right; level 1 mirrored.
  auto read = [&](std::vector<std::size_t>& order) {
    order.clear();
    for (std::size_t v = n; v > 0;) {
      std::size_t run = v;
      while (run > 0 && levels[run - 1] == 2) --run;
      if (run == v) {
        order.push_back(--v);
        continue;
      }
      for (std::size_t u = run; u < v; ++u) order.push_back(u);
      v = run;
    }
    std::u32string text;
    for (std::size_t v : order) {
      FriBidiChar m = chars[v];
      if (levels[v] == 1) fribidi_get_mirror_char(chars[v], &m);
      text.push_back(static_cast<char32_t>(m));
    }
    return text;
  };
  std::vector<std::size_t> order;
  for (std::size_t from = 0; from < n;) {
    std::size_t to = from;
    while (to < n && kind[to] != 0) ++to;
    std::size_t first = to, last = to;
    std::vector<std::size_t> neutrals;
    for (std::size_t i = from; i < to; ++i) {
      if (kind[i] == 2) neutrals.push_back(i);
      if (kind[i] == 1) last = first == to ? (first = i) : i;
    }
    if (first != to && !neutrals.empty()) {
      if (neutrals.size() > 12) return std::nullopt;
      std::vector<unsigned> masks(1u << neutrals.size());
      std::iota(masks.begin(), masks.end(), 0u);
      std::stable_sort(masks.begin(), masks.end(), [](unsigned a, unsigned b) {
        return std::popcount(a) < std::popcount(b);
      });
      auto apply = [&](unsigned mask) {
        for (std::size_t k = 0; k < neutrals.size(); ++k) {
          const std::size_t i = neutrals[k];
          const int guess = i > first && i < last ? 2 : 1;
          levels[i] = (mask >> k) & 1 ? 3 - guess : guess;
        }
      };
      bool confirmed = false;
      for (unsigned mask : masks) {
        apply(mask);
        const std::u32string text = read(order);
        std::vector<FriBidiChar> str(text.begin(), text.end());
        const auto len = static_cast<FriBidiStrIndex>(str.size());
        std::vector<FriBidiCharType> types(str.size());
        std::vector<FriBidiBracketType> brackets(str.size());
        std::vector<FriBidiLevel> got(str.size());
        fribidi_get_bidi_types(str.data(), len, types.data());
        fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
        FriBidiParType base = FRIBIDI_PAR_RTL;
        EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len,
                                                      &base, got.data()),
                  0);
        confirmed = true;
        for (std::size_t li = 0; li < order.size(); ++li)
          if (order[li] >= from && order[li] < to && got[li] != levels[order[li]])
            confirmed = false;
        if (confirmed) break;
      }
      if (!confirmed) apply(0);
    }
    from = to + 1;
  }
  return read(order);
}

// Random lines of Persian and Latin words, quotes, signs, brackets (nested,
// around either script) and now and then a smiley or a stray bracket. A line
// whose brackets pair comes back as a line whose brackets pair, and as
// itself wherever the earlier reading gave it back; a line that came back
// before and no longer does had a bracket that paired with none, and the
// reading now leaves fewer of them.
TEST(PersianTextTest, BracketReadingsPairAndKeepWhatCameBack) {
  static const char* const kPersian[] = {"سلام", "خوبی", "کتاب", "آره", "مرسی", "دوست", "من",
                                         "چطوری؟", "خوبم،"};
  static const char* const kLatin[] = {"hi", "and", "you", "X", "ok", "Natter", "how", "are"};
  static const char* const kOpen[] = {"(", "["};
  static const char* const kClose[] = {")", "]"};
  static const char* const kStray[] = {":)", ":(", ")", "(", "]"};
  std::mt19937 rng(2412);
  auto pick = [&](auto& list) { return std::string(list[rng() % std::size(list)]); };
  std::function<std::string(int)> phrase = [&](int depth) {
    std::string s;
    const int items = 1 + static_cast<int>(rng() % (depth == 0 ? 5 : 3));
    for (int i = 0; i < items; ++i) {
      if (i > 0) s += ' ';
      const unsigned r = rng() % 20;
      if (r < 3 && depth < 2) {
        const std::size_t b = rng() % 2;
        s += kOpen[b] + phrase(depth + 1) + kClose[b];
      } else if (r < 4) {
        s += '"' + (rng() % 2 ? pick(kPersian) : pick(kLatin)) + '"';
      } else {
        s += r % 2 ? pick(kPersian) : pick(kLatin);
      }
    }
    return s;
  };
  int lines = 0, paired_lines = 0, before = 0, after = 0, paired_before = 0, paired_after = 0,
      lost = 0;
  for (int run = 0; run < 3000; ++run) {
    std::string source = phrase(0);
    if (rng() % 4 == 0) {
      const std::size_t at = source.find(' ');
      const std::string stray = " " + pick(kStray);
      source.insert(at == std::string::npos ? source.size() : at, stray);
    }
    if (source.find_first_of("()[]") == std::string::npos) continue;
    const std::u32string s = DecodeForTest(source);
    const std::string glyphs = LogicalToGlyph(std::u32string_view(s)).glyphs;
    const std::optional<std::u32string> old_reading = FirstConfirmedReading(glyphs);
    if (!old_reading) continue;
    const std::u32string back = GlyphToLogical32(glyphs);
    ASSERT_EQ(LogicalToGlyph(std::u32string_view(back)).glyphs, glyphs) << source;
    const bool pairs = UnpairedBrackets(s) == 0;
    ++lines;
    paired_lines += pairs;
    before += *old_reading == s;
    after += back == s;
    paired_before += pairs && *old_reading == s;
    paired_after += pairs && back == s;
    if (pairs) {
      EXPECT_EQ(UnpairedBrackets(back), 0u) << source << " came back as " << ToUtf8(back);
    }
    if (*old_reading == s && back != s) {
      ++lost;
      EXPECT_FALSE(pairs) << source << " came back as " << ToUtf8(back);
      EXPECT_LT(UnpairedBrackets(back), UnpairedBrackets(s))
          << source << " came back as " << ToUtf8(back);
    }
  }
  std::printf("lines with brackets: %d, %d of them paired; came back before: %d (%d paired), "
              "now: %d (%d paired), %d of those before not now\n",
              lines, paired_lines, before, paired_before, after, paired_after, lost);
  EXPECT_GT(lines, 1000);
  EXPECT_GT(paired_after, paired_before);
}

}  // namespace
}  // namespace natter::lettering
