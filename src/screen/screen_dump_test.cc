#include "screen/screen_dump.h"

#include <gtest/gtest.h>

namespace natter::screen {
namespace {

TEST(ShownCharTest, ReadsTheCellAndItsRightNeighbour) {
  VideoMem v;
  v.Fill({1, 1, kColumns, kRows}, 0x07);
  // "با" at columns 79-80 of row 2 (alef right, beh left); a beh at column 80
  // of row 3 has no right neighbour, the next row's column 1 does not count.
  v.SetChar(VideoMem::CellNumber(79, 2), 0x90);
  v.SetChar(VideoMem::CellNumber(80, 2), 0x8E);
  v.SetChar(VideoMem::CellNumber(80, 3), 0x8F);
  v.SetChar(VideoMem::CellNumber(1, 4), 0x90);
  EXPECT_EQ(ShownChar(v, 79, 2), U'\u00C9');  // É: code page 437 before the font
  v.SetFontLoaded(true);
  EXPECT_EQ(ShownChar(v, 79, 2), U'ﺑ');
  EXPECT_EQ(ShownChar(v, 80, 2), U'ﺍ');
  EXPECT_EQ(ShownChar(v, 80, 3), U'ﺏ');
  EXPECT_EQ(ShownChar(v, 1, 1), U' ');
}

TEST(FontTest, LoadFontSwitchesTheCharacterGeneratorOnceAndForAll) {
  VideoMem v;
  EXPECT_EQ(ShownChar(v, 1, 1), U' ');
  v.SetChar(0, '5');
  EXPECT_EQ(ShownChar(v, 1, 1), U'5');
  LoadFont(v);
  EXPECT_TRUE(v.FontLoaded());
  EXPECT_EQ(ShownChar(v, 1, 1), U'۵');
  LoadFont(v);
  EXPECT_TRUE(v.FontLoaded());
  EXPECT_EQ(ShownChar(v, 1, 1), U'۵');
}

}  // namespace
}  // namespace natter::screen
