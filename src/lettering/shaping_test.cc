#include "lettering/shaping.h"

#include <gtest/gtest.h>

#include "lettering/glyph_code.h"

namespace natter::lettering {
namespace {

constexpr std::uint8_t kBehNormal = 0x8F, kBehJoining = 0x90;  // class 4, class 2
constexpr std::uint8_t kAlef = 0x8E;                          // class 4, one code
constexpr std::uint8_t kAinIso = 0xE0, kAinFin = 0xE1, kAinIni = 0xE2, kAinMed = 0xE3;
constexpr std::uint8_t kHehIso = 0xF7, kHehFin = 0xF8, kHehIni = 0xF9, kHehMed = 0xFA;
constexpr std::uint8_t kKashida = 0x8B;

Text Bytes(std::initializer_list<std::uint8_t> b) { return Text::FromBytes(b.begin(), b.size()); }

TEST(ShapeTypedTest, FormFollowsTheRightNeighbour) {
  struct {
    std::uint8_t c;
    Text line;
    std::size_t k;
    std::uint8_t want;
  } cases[] = {
      {kAinIso, Text(""), 0, kAinIni},                 // empty line: row 1
      {kAinFin, Bytes({' '}), 0, kAinIni},             // a space (class 4): row 1
      {kAinIso, Bytes({kBehJoining}), 0, kAinMed},     // class 2 neighbour: row 2
      {kAinIso, Bytes({kAinIni}), 0, kAinMed},         // class 1 neighbour: row 2
      {kAinIso, Bytes({kAinFin}), 0, kAinIni},         // class 3: row 1
      {kAinIso, Bytes({kAlef}), 0, kAinIni},           // alef never joins left
      {kAinIso, Bytes({kKashida}), 0, kAinMed},        // the kashida joins on both sides
      {kBehNormal, Bytes({kHehIni}), 0, kBehJoining},  // two-code letter: rows 1 and 2 alike
      {kBehNormal, Text(""), 0, kBehJoining},
      {kAlef, Bytes({kBehJoining}), 0, kAlef},         // one code in every row
      // Inserting in the middle: only line[k] (the right neighbour) counts,
      // not the left neighbour, and at the end there is none.
      {kHehIso, Bytes({kBehJoining, ' '}), 1, kHehIni},
      {kHehIso, Bytes({' ', kBehJoining}), 1, kHehMed},
      {kHehIso, Bytes({kBehJoining, kBehJoining}), 2, kHehIni},
  };
  for (const auto& c : cases) {
    Text before = c.line;
    EXPECT_EQ(ShapeTyped(c.c, c.line, c.k), c.want)
        << std::hex << int(c.c) << " at " << c.k << " of " << c.line.size();
    EXPECT_EQ(c.line, before);
  }
}

TEST(ShapeBreakTest, NeighboursLoseTheirJoinTowardsTheBreak) {
  struct {
    Text line;
    std::size_t k;
    Text want;
  } cases[] = {
      {Text(""), 0, Text("")},
      // k = 0: only the right neighbour (line[0]) changes, losing its left join.
      {Bytes({kAinMed, kAinIni}), 0, Bytes({kAinFin, kAinIni})},  // class 2 -> row 3
      {Bytes({kAinIni}), 0, Bytes({kAinIso})},                    // class 1 -> row 4
      {Bytes({kAinFin}), 0, Bytes({kAinFin})},                    // class 3 -> row 3
      {Bytes({kBehJoining}), 0, Bytes({kBehNormal})},
      // k = length: only the left neighbour changes, losing its right join.
      {Bytes({kAinMed}), 1, Bytes({kAinIni})},  // class 2 -> row 1
      {Bytes({kAinIni}), 1, Bytes({kAinIni})},  // class 1 -> row 1
      {Bytes({kAinFin}), 1, Bytes({kAinIso})},  // class 3 -> row 4
      {Bytes({kBehJoining}), 1, Bytes({kBehJoining})},
      // Both sides.
      {Bytes({kHehMed, kHehMed}), 1, Bytes({kHehIni, kHehFin})},
      {Bytes({kHehFin, kHehIni}), 1, Bytes({kHehIso, kHehIso})},
      // Other characters are class 4 and go through row 4: they stay,
      // except ASCII a-z (only recalled text can hold it), which is
      // upper-cased.
      {Bytes({' ', '7'}), 1, Bytes({' ', '7'})},
      {Bytes({'a', 'b'}), 1, Bytes({'A', 'B'})},
  };
  for (const auto& c : cases) {
    Text t = c.line;
    ShapeBreak(t, c.k);
    EXPECT_EQ(t, c.want) << "k " << c.k << " size " << c.line.size();
  }
}

TEST(ShapeEndTest, LeftmostCharacterLosesItsLeftJoin) {
  struct {
    Text line;
    Text want;
  } cases[] = {
      {Text(""), Text("")},
      {Bytes({kAinMed, kAinIni}), Bytes({kAinFin, kAinIni})},  // class 2 -> row 3
      {Bytes({kAinIni}), Bytes({kAinIso})},                    // class 1 -> row 4
      {Bytes({kAinFin}), Bytes({kAinFin})},                    // class 3 stays
      {Bytes({kBehJoining, kAlef}), Bytes({kBehNormal, kAlef})},
      {Bytes({' ', kAinIni}), Bytes({' ', kAinIni})},          // a space stays
      {Bytes({0x85}), Bytes({0x85})},                          // a digit stays
      {Text("abc"), Text("Abc")},                              // recalled ASCII
  };
  for (const auto& c : cases) {
    Text t = c.line;
    ShapeEnd(t);
    EXPECT_EQ(t, c.want);
  }
}

// Typing x, y and a space into an empty line with the cursor at its left
// end, as the editor does: each character goes to index 0.
TEST(ShapingTest, TypingTwoLettersAndASpace) {
  struct {
    std::uint8_t x, y;
    std::uint8_t want_x, want_y_typed, want_y_after_space;
  } cases[] = {
      // x stored as row 1 (class 1/2): y gets row 2; the space makes y final.
      {kAinIso, kHehIso, kAinIni, kHehMed, kHehFin},
      {kBehNormal, kAinIso, kBehJoining, kAinMed, kAinFin},
      // x = alef (class 4 in row 1): y gets row 1; the space makes it isolated.
      {kAlef, kHehIso, kAlef, kHehIni, kHehIso},
  };
  for (const auto& c : cases) {
    Text line;
    line.Insert(0, ShapeTyped(c.x, line, 0));
    ASSERT_EQ(line[0], c.want_x);
    line.Insert(0, ShapeTyped(c.y, line, 0));
    ASSERT_EQ(line[0], c.want_y_typed);
    ShapeBreak(line, 0);
    line.Insert(0, ' ');
    EXPECT_EQ(line, Bytes({' ', c.want_y_after_space, c.want_x}));
  }
}

}  // namespace
}  // namespace natter::lettering
