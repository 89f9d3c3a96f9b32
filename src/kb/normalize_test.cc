#include "kb/normalize.h"

#include <gtest/gtest.h>

#include "lettering/glyph_code.h"

namespace natter::kb {
namespace {

Text Bytes(std::initializer_list<std::uint8_t> b) { return Text::FromBytes(b.begin(), b.size()); }

TEST(NormalizeWordTest, MapsEveryCharacterThroughTheTable) {
  struct {
    Text in, want;
  } cases[] = {
      {Text(""), Text("")},
      {Text("hello, World 42!"), Text("HELLO, WORLD 42!")},
      // beh (joining form), alef, beh (normal): the joining form becomes normal.
      {Bytes({0x90, 0x8E, 0x8F}), Bytes({0x8F, 0x8E, 0x8F})},
      // ain in its four forms, heh in its four, yeh in its three.
      {Bytes({0xE0, 0xE1, 0xE2, 0xE3}), Bytes({0xE0, 0xE0, 0xE0, 0xE0})},
      {Bytes({0xF7, 0xF8, 0xF9, 0xFA}), Bytes({0xF7, 0xF7, 0xF7, 0xF7})},
      {Bytes({0xFB, 0xFC, 0xFD}), Bytes({0xFB, 0xFB, 0xFB})},
      // Digits, signs and frames stay.
      {Bytes({0x80, 0x89, 0x8A, 0x8B, 0x8C, 0xFF, 0xB0, 0xDF}),
       Bytes({0x80, 0x89, 0x8A, 0x8B, 0x8C, 0xFF, 0xB0, 0xDF})},
  };
  for (const auto& c : cases) {
    Text t = c.in;
    NormalizeWord(t);
    EXPECT_EQ(t, c.want) << c.in.str();
    Text again = t;
    NormalizeWord(again);
    EXPECT_EQ(again, t) << "normalising twice";
  }
}

// "سلام" as typed (joining forms towards the left) and as converted in a
// different context (with normal forms) meet in one keyword.
TEST(NormalizeWordTest, VariantsOfOneWordMeet) {
  Text typed = Bytes({0xF2, 0x8E, 0xF1, 0xA5});  // screen order: meem alef lam seen
  Text stored = Bytes({0xF3, 0x8E, 0xF0, 0xA4});
  NormalizeWord(typed);
  NormalizeWord(stored);
  EXPECT_EQ(typed, stored);
}

TEST(NormalizeWordTest, EveryCodeOfALetterNormalisesToItsRowFour) {
  for (int c = 0x80; c < 256; ++c) {
    auto u = static_cast<std::uint8_t>(c);
    Text t = Bytes({u});
    NormalizeWord(t);
    EXPECT_EQ(t[0], lettering::GlyphForm(4, u)) << std::hex << c;
    if (lettering::IsLetter(u)) {
      EXPECT_EQ(lettering::kGlyphCode[t[0]].letter, lettering::kGlyphCode[u].letter) << std::hex << c;
    }
  }
}

TEST(DeleteCharsTest, RemovesEveryOccurrence) {
  struct {
    const char* in;
    char c;
    const char* want;
  } cases[] = {
      {"", ' ', ""},           {"   ", ' ', ""},       {"a b  c ", ' ', "abc"},
      {"abc", ' ', "abc"},     {" a", ' ', "a"},       {"xaxbx", 'x', "ab"},
  };
  for (const auto& c : cases) {
    Text t(c.in);
    DeleteChars(t, static_cast<std::uint8_t>(c.c));
    EXPECT_EQ(t.str(), c.want) << '"' << c.in << '"';
  }
  // The kashida is taken out of a typed line; the letters keep their order.
  Text line = Bytes({0xA5, 0x8B, 0xF1, 0x8B, 0x8B, 0x8E});
  DeleteChars(line, 0x8B);
  EXPECT_EQ(line, Bytes({0xA5, 0xF1, 0x8E}));
  // A full text.
  Text full = Text::Repeat('-', 255);
  DeleteChars(full, '-');
  EXPECT_TRUE(full.empty());
}

// A keyword line with two words becomes one keyword without the space.
TEST(DeleteCharsTest, KeywordWithSpaceJoinsItsWords) {
  Text keyword("good day");
  DeleteChars(keyword, ' ');
  NormalizeWord(keyword);
  EXPECT_EQ(keyword.str(), "GOODDAY");
}

}  // namespace
}  // namespace natter::kb
