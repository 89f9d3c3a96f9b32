/*
 * Checks the text and number helpers against small tables of inputs and expected results. The
 * cases sit on the edges: width zero and exact width, the 255-byte cut, the largest accepted
 * numbers, and what the parsers store when they fail. The file check runs against the source tree
 * itself, so it needs NATTER_SOURCE_DIR to be a string literal naming that tree.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

namespace natter::base {
namespace {

TEST(FitTextTest, PadsOrCutsOnTheAlignedSide) {
  struct {
    bool right;
    const char* text;
    std::size_t width;
    const char* want;
  } cases[] = {
      {true, "abcdef", 4, "cdef"}, {false, "abcdef", 4, "abcd"}, {true, "abc", 5, "  abc"},
      {false, "abc", 5, "abc  "},  {true, "abc", 0, ""},         {false, "", 3, "   "},
      {true, "abc", 3, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitText(c.right, Text(c.text), c.width).str(), c.want)
        << c.text << " width " << c.width << " right " << c.right;
  }
}

TEST(ReplicateTest, CutsAt255AndHandlesZero) {
  // 255 is odd, so the last two-byte copy must be cut in half rather than dropped.
  EXPECT_EQ(Replicate(Text("ab"), 200).size(), 255u);
  EXPECT_EQ(Replicate(Text("ab"), 0).size(), 0u);
  EXPECT_EQ(Replicate(Text("ab"), 3).str(), "ababab");
  EXPECT_EQ(CharString('-', 0).size(), 0u);
  EXPECT_EQ(Spaces(3).str(), "   ");
}

TEST(UpperCaseTest, OnlyAsciiLettersChange) {
  // '{' is the byte right after 'z' and guards the upper end of the letter range; the bytes from
  // 80h up must pass through untouched.
  const std::uint8_t glyphs[] = {'a', 'z', '0', '!', 0x80, 0xE5, 0xFF, '{'};
  const Text up = UpperCase(Text::FromBytes(glyphs, sizeof glyphs));
  const std::uint8_t want[] = {'A', 'Z', '0', '!', 0x80, 0xE5, 0xFF, '{'};
  EXPECT_EQ(up, Text::FromBytes(want, sizeof want));
}

TEST(NumberTextTest, DecToNumAndHexToNum) {
  struct {
    const char* text;
    bool ok;
    std::uint16_t value;
  } dec[] = {
      {" 42", true, 42}, {"42 ", false, 0},  {"$1F", true, 31},    {"-1", true, 65535},
      {"70000", true, 4464}, {"", false, 0}, {"+7", true, 7},      {"-", false, 0},
      {"$", false, 0},   {"2147483648", false, 0}, {"$123456789", false, 0},
      {"$ffffffff", true, 0xFFFF},
  };
  for (const auto& c : dec) {
    // Starting from 99 shows that a failing call really stores 0 and does not leave the variable
    // alone.
    std::uint16_t v = 99;
    EXPECT_EQ(DecToNum(Text(c.text), &v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // Unlike the decimal parser, this one accepts an empty text as 0 and leaves a partial value
  // behind on failure.
  struct {
    const char* text;
    bool ok;
    std::uint16_t value;
  } hex[] = {
      {"1f", true, 31}, {"12345", true, 0x2345}, {"", true, 0}, {"ABCD", true, 0xABCD},
      {"1G", false, 0x10}, {" 1", false, 0},
  };
  for (const auto& c : hex) {
    std::uint16_t v = 99;
    EXPECT_EQ(HexToNum(Text(c.text), &v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(NumToTextTest, SignedDecimal) {
  EXPECT_EQ(NumToText(-5).str(), "-5");
  EXPECT_EQ(NumToText(0).str(), "0");
  EXPECT_EQ(NumToText(1234567).str(), "1234567");
}

TEST(UnscrambleTest, IsItsOwnInverseAndStartsWithTheSecondKeyByte) {
  Text t("Natter credits");
  const Text original = t;
  Unscramble(t);
  EXPECT_NE(t, original);
  // Index 0 is character 1 and takes key byte 1; index 3 is character 4, and 4 mod 4 wraps to key
  // byte 0.
  EXPECT_EQ(t[0], static_cast<std::uint8_t>('N' ^ kScrambleKey[1]));
  EXPECT_EQ(t[3], static_cast<std::uint8_t>('t' ^ kScrambleKey[0]));
  Unscramble(t);
  EXPECT_EQ(t, original);
  Text empty;
  Unscramble(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(FileExistsTest, FilesDirectoriesAndWildcards) {
  EXPECT_TRUE(FileExists(NATTER_SOURCE_DIR "/CMakeLists.txt"));
  EXPECT_TRUE(FileExists(NATTER_SOURCE_DIR "/src"));
  EXPECT_TRUE(FileExists(NATTER_SOURCE_DIR "/CMake*.txt"));
  EXPECT_FALSE(FileExists(NATTER_SOURCE_DIR "/no-such-file"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace natter::base
