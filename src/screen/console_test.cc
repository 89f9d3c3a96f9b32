#include "screen/console.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/screen_dump.h"

namespace natter::screen {
namespace {

TEST(WriteRightTest, AlignsTo79AndWritesLongTextsWhole) {
  VideoMem v;
  Console con(v);
  con.SetWindow(1, 1, kColumns, kRows);
  con.ClrScr();
  WriteRight(con, Text("abc"));
  EXPECT_EQ(RowText(v, 1).substr(76, 3), "abc");
  EXPECT_EQ(RowText(v, 1).substr(0, 76), std::string(76, ' '));
  EXPECT_EQ(con.WhereY(), 2);
  // 80 characters fill the row, wrap, and the line end follows on row 3.
  WriteRight(con, Text(std::string(80, 'x')));
  EXPECT_EQ(RowText(v, 2), std::string(80, 'x'));
  EXPECT_EQ(con.WhereY(), 4);
}

}  // namespace
}  // namespace natter::screen
