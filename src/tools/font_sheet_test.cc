#include "tools/font_sheet.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "lettering/font.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

int RunFontSheet(std::vector<std::string> args) {
  args.insert(args.begin(), "font-sheet");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  for (const Subcommand& s : AllSubcommands())
    if (s.name == "font-sheet") return s.run(static_cast<int>(argv.size()), argv.data());
  ADD_FAILURE() << "font-sheet is not registered";
  return -1;
}

// Reads a PNG back through libpng as 8-bit RGB.
bool ReadPng(const std::string& path, Image* out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
  png.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(png.width);
  out->height = static_cast<int>(png.height);
  out->pixels.resize(static_cast<std::size_t>(out->width * out->height));
  return png_image_finish_read(&png, nullptr, out->pixels.data(), 0, nullptr) != 0;
}

// The colour of pixel (row, col) of code c's glyph in the sheet.
Rgb GlyphPixel(const Image& sheet, int c, int row, int col) {
  const Point o = SheetGlyphOrigin(c);
  return sheet.At(o.x + col * kSheetScale + 1, o.y + row * kSheetScale + 1);
}

TEST(FontSheetTest, WritesAPngOfTheFont) {
  char dir_template[] = "/tmp/natter-font-sheet-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string path = std::string(dir_template) + "/sheet.png";
  ASSERT_EQ(RunFontSheet({path}), 0);

  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char signature[8] = {};
  ASSERT_EQ(std::fread(signature, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(png_sig_cmp(signature, 0, 8), 0);

  Image sheet;
  ASSERT_TRUE(ReadPng(path, &sheet));
  const Image drawn = DrawFontSheet();
  EXPECT_EQ(sheet.width, drawn.width);
  EXPECT_EQ(sheet.height, drawn.height);
  // Wide enough for 16 magnified cells, high enough for 8 and the samples.
  EXPECT_GT(sheet.width, 16 * 8 * kSheetScale);
  EXPECT_GT(sheet.height, 8 * 14 * kSheetScale);
  EXPECT_TRUE(sheet.pixels == drawn.pixels);

  // The kashida is one full baseline row; alef's stem stands in the middle
  // above it; the top corner of beh is paper; frames are grey.
  for (int col = 0; col < 8; ++col)
    EXPECT_EQ(GlyphPixel(sheet, 0x8B, lettering::kGlyphBaselineRow, col), kSheetInk) << col;
  EXPECT_EQ(GlyphPixel(sheet, 0x8B, lettering::kGlyphBaselineRow - 1, 3), kSheetPaper);
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 8; ++col) {
      const bool ink = (lettering::FontGlyphs[0x8E - 0x80][row] & (0x80 >> col)) != 0;
      const Rgb paper = row == lettering::kGlyphBaselineRow ? kSheetBaseline : kSheetPaper;
      EXPECT_EQ(GlyphPixel(sheet, 0x8E, row, col), ink ? kSheetInk : paper) << row << "," << col;
    }
  EXPECT_EQ(GlyphPixel(sheet, 0x8F, 0, 0), kSheetPaper);
  EXPECT_EQ(GlyphPixel(sheet, 0xC4, 5, 5), kSheetUnloaded);

  std::remove(path.c_str());
  rmdir(dir_template);
}

// The picture in the documentation is the font as it is now; after a change
// of the font, run `natter-tools font-sheet docs/font-sheet.png`.
TEST(FontSheetTest, DocumentedSheetIsTheCurrentFont) {
  Image documented;
  ASSERT_TRUE(ReadPng(std::string(NATTER_SOURCE_DIR) + "/docs/font-sheet.png", &documented));
  const Image drawn = DrawFontSheet();
  ASSERT_EQ(documented.width, drawn.width);
  ASSERT_EQ(documented.height, drawn.height);
  EXPECT_TRUE(documented.pixels == drawn.pixels);
}

TEST(FontSheetTest, UsageAndWriteErrorsExitWithTwo) {
  EXPECT_EQ(RunFontSheet({}), 2);
  EXPECT_EQ(RunFontSheet({"a.png", "b.png"}), 2);
  EXPECT_EQ(RunFontSheet({"--help"}), 0);
  EXPECT_EQ(RunFontSheet({"/nonexistent-dir/sheet.png"}), 2);
}

}  // namespace
}  // namespace natter::tools
