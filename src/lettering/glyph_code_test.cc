#include "lettering/glyph_code.h"

#include <fribidi.h>
#include <gtest/gtest.h>

#include <set>

namespace natter::lettering {
namespace {

// The keys of the standard Persian layout by position.
TEST(KeyToGlyphTest, FollowsThePersianLayout) {
  struct {
    char key;
    char32_t letter;
  } cases[] = {
      {'q', U'ض'}, {'w', U'ص'}, {'e', U'ث'}, {'r', U'ق'}, {'t', U'ف'}, {'y', U'غ'},
      {'u', U'ع'}, {'i', U'ه'}, {'o', U'خ'}, {'p', U'ح'}, {'[', U'ج'}, {']', U'چ'},
      {'a', U'ش'}, {'s', U'س'}, {'d', U'ی'}, {'f', U'ب'}, {'g', U'ل'}, {'h', U'ا'},
      {'j', U'ت'}, {'k', U'ن'}, {'l', U'م'}, {';', U'ک'}, {'\'', U'گ'}, {'z', U'ظ'},
      {'x', U'ط'}, {'c', U'ز'}, {'v', U'ر'}, {'b', U'ذ'}, {'n', U'د'}, {'m', U'پ'},
      {',', U'و'}, {'C', U'ژ'}, {'M', U'ء'}, {'H', U'آ'},
  };
  std::set<char32_t> letters;
  for (const auto& c : cases) {
    std::uint8_t g = KeyToGlyph[static_cast<std::uint8_t>(c.key)];
    ASSERT_TRUE(IsLetter(g)) << c.key;
    EXPECT_EQ(kGlyphCode[g].letter, c.letter) << c.key;
    EXPECT_EQ(NormTable[g], g) << c.key << " types the normal form";
    letters.insert(c.letter);
  }
  EXPECT_EQ(letters.size(), kPersianLetters.size());
  // A shifted key with no letter of its own types another form of its
  // unshifted key's letter.
  for (char k : std::string_view("QWERTYUIOPASDFGJKLZX{}:")) {
    char lower = k == '{' ? '[' : k == '}' ? ']' : k == ':' ? ';' : static_cast<char>(k + 0x20);
    std::uint8_t up = KeyToGlyph[static_cast<std::uint8_t>(k)];
    std::uint8_t low = KeyToGlyph[static_cast<std::uint8_t>(lower)];
    EXPECT_NE(up, low) << k;
    EXPECT_EQ(kGlyphCode[up].letter, kGlyphCode[low].letter) << k;
  }
  // Signs and moved ASCII.
  EXPECT_EQ(KeyToGlyph['?'], 0xFF);
  EXPECT_EQ(KeyToGlyph['_'], 0x8B);
  EXPECT_EQ(KeyToGlyph['"'], 0x8C);
  EXPECT_EQ(KeyToGlyph['<'], '>');
  EXPECT_EQ(KeyToGlyph['>'], '<');
  EXPECT_EQ(KeyToGlyph['~'], ',');
  for (int d = 0; d < 10; ++d) EXPECT_EQ(KeyToGlyph['0' + d], 0x80 + d);
  EXPECT_EQ(KeyToGlyph[' '], ' ');
  EXPECT_EQ(KeyToGlyph[0xE3], 0xE3);
}

// The glyph table's key column agrees with KeyToGlyph both ways.
TEST(KeyToGlyphTest, KeyColumnIsItsInverse) {
  for (int k = 0x20; k < 0x7F; ++k) EXPECT_EQ(kGlyphCode[KeyToGlyph[k]].key, k) << k;
}

// FriBidi's own shaping of a letter alone, after a beh, before a beh and
// between two: each must be the presentation form the letter lists for that
// state (a letter that cannot join towards its left repeats its isolated
// and final forms).
char32_t FribidiForm(char32_t letter, bool after_beh, bool before_beh) {
  std::u32string s;
  if (after_beh) s += U'ب';
  s += letter;
  if (before_beh) s += U'ب';
  const auto n = static_cast<FriBidiStrIndex>(s.size());
  std::vector<FriBidiChar> str(s.begin(), s.end());
  std::vector<FriBidiCharType> types(n);
  fribidi_get_bidi_types(str.data(), n, types.data());
  std::vector<FriBidiLevel> levels(n, 1);
  std::vector<FriBidiJoiningType> jtypes(n);
  fribidi_get_joining_types(str.data(), n, jtypes.data());
  std::vector<FriBidiArabicProp> props(jtypes.begin(), jtypes.end());
  fribidi_join_arabic(types.data(), n, levels.data(), props.data());
  fribidi_shape(FRIBIDI_FLAG_SHAPE_ARAB_PRES, levels.data(), n, props.data(), str.data());
  return str[after_beh ? 1 : 0];
}

TEST(PersianLettersTest, PresentationFormsAreFribidis) {
  for (const PersianLetter& l : kPersianLetters) {
    if (l.joining == Joining::kNone) {
      // Hamza never joins; FriBidi leaves it unshaped, and its one
      // presentation form is U+FE80.
      EXPECT_EQ(FribidiForm(l.base, true, true), l.base);
      EXPECT_EQ(l.forms, (std::array<char32_t, 4>{0xFE80, 0xFE80, 0xFE80, 0xFE80}));
      continue;
    }
    EXPECT_EQ(FribidiForm(l.base, false, true), l.forms[0])
        << std::hex << static_cast<unsigned>(l.base) << " initial";
    EXPECT_EQ(FribidiForm(l.base, true, true), l.forms[1])
        << std::hex << static_cast<unsigned>(l.base) << " medial";
    EXPECT_EQ(FribidiForm(l.base, true, false), l.forms[2])
        << std::hex << static_cast<unsigned>(l.base) << " final";
    EXPECT_EQ(FribidiForm(l.base, false, false), l.forms[3])
        << std::hex << static_cast<unsigned>(l.base) << " isolated";
  }
}

// Every letter code's shown character is one of its letter's forms, the one
// of the state its class names.
TEST(PersianLettersTest, ShownFormMatchesTheClass) {
  for (int c = 0x80; c < 256; ++c) {
    auto u = static_cast<std::uint8_t>(c);
    const PersianLetter* l = LetterOf(u);
    if (l == nullptr) continue;
    EXPECT_EQ(kGlyphCode[c].shown, l->forms[JoinClass[c] - 1]) << std::hex << c;
    EXPECT_EQ(CodeOfLetter(l->base), NormTable[c]) << std::hex << c;
  }
}

TEST(PersianLettersTest, ExtraFormsWentWhereTheFormsDiffer) {
  auto codes_of = [](char32_t base) {
    int n = 0;
    for (const GlyphInfo& g : kGlyphCode) n += g.kind == GlyphKind::kLetter && g.letter == base;
    return n;
  };
  EXPECT_EQ(codes_of(U'ع'), 4);
  EXPECT_EQ(codes_of(U'غ'), 4);
  EXPECT_EQ(codes_of(U'ه'), 4);
  EXPECT_EQ(codes_of(U'ی'), 3);
  EXPECT_EQ(codes_of(U'ب'), 2);
  EXPECT_EQ(codes_of(U'ا'), 1);
  EXPECT_EQ(codes_of(U'ء'), 1);
}

}  // namespace
}  // namespace natter::lettering
