// natter-tools font-sheet: draws the glyph code's font as a PNG.
#include "tools/font_sheet.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <string_view>

#include "lettering/font.h"
#include "lettering/persian_text.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

using lettering::kGlyphBaselineRow;
using lettering::kGlyphHeight;
using lettering::kGlyphWidth;

constexpr int kGlyphW = kGlyphWidth * kSheetScale;
constexpr int kGlyphH = kGlyphHeight * kSheetScale;
constexpr int kPad = 4;  // paper around a glyph inside its cell
// For an 8x14 glyph at scale 3 this is 24 + 8 = 32 pixels, and kCellH is 42 + 8 = 50.
constexpr int kCellW = kGlyphW + 2 * kPad;
constexpr int kCellH = kGlyphH + 2 * kPad;
constexpr int kLabelScale = 2;
constexpr int kLeft = 5 * 2 * kLabelScale + 6;  // room for a row label "8x"
constexpr int kTop = 5 * kLabelScale + 8;       // room for a column label
// Each cell brings one line pixel with it and a last one closes the grid: 16 * 33 + 1 = 529 wide,
// and likewise 8 * 51 + 1 = 409 high.
constexpr int kGridW = 16 * (kCellW + 1) + 1;
constexpr int kGridH = 8 * (kCellH + 1) + 1;
constexpr int kMargin = 8;

// Persian lines set below the grid, one cell per code as the screen has
// them.
constexpr std::string_view kSamples[] = {
    "سلام، حال شما چطور است؟",
    "عینک غذا فرش گربه پژوهش",
    "ژاله و آرش به مدرسه رفتند",
    "ثابت صبح ظهر ضعیف طلا قهوه ۱۲۳۴۵۶۷۸۹۰",
};
constexpr int kSampleGap = 6;
// The grid starts at kMargin + kTop, so the second kMargin is the gap between it and the first
// sample.
constexpr int kSampleTop = kTop + kGridH + 2 * kMargin;

// Hex digits 0-F for the labels, 3x5 pixels, bit 2 the leftmost.
constexpr std::array<std::array<std::uint8_t, 5>, 16> kHexDigits{{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
    {7, 5, 7, 5, 5},
    {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7},
    {6, 5, 5, 5, 6},
    {7, 4, 6, 4, 7},
    {7, 4, 6, 4, 4},
}};
// The letter x of "8x", same cell.
constexpr std::array<std::uint8_t, 5> kLetterX{0, 5, 2, 5, 0};

class Canvas {
 public:
  Canvas(int w, int h) {
    image_ = {w, h, std::vector<Rgb>(static_cast<std::size_t>(w * h), kSheetPaper)};
  }
  // Clips pixel by pixel, so a rectangle may reach past the canvas without writing outside
  // image_.pixels.
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx)
        if (xx >= 0 && yy >= 0 && xx < image_.width && yy < image_.height)
          image_.pixels[static_cast<std::size_t>(yy * image_.width + xx)] = c;
  }
  // Paints the set bits only and leaves the rest as it was. The mask 4 >> b runs from bit 2 down
  // to bit 0, so a row value of 6 inks the left two of the three pixels.
  void Small(int x, int y, const std::array<std::uint8_t, 5>& rows) {
    for (int r = 0; r < 5; ++r)
      for (int b = 0; b < 3; ++b)
        if (rows[r] & (4 >> b))
          Fill(x + b * kLabelScale, y + r * kLabelScale, kLabelScale, kLabelScale, kSheetInk);
  }
  // The tint goes down before the ink, so strokes on the baseline row stay black; the other way
  // round it would paint over them.
  void Glyph(int x, int y, const lettering::GlyphBitmap& g, bool tint_baseline) {
    if (tint_baseline)
      Fill(x, y + kGlyphBaselineRow * kSheetScale, kGlyphW, kSheetScale, kSheetBaseline);
    for (int r = 0; r < kGlyphHeight; ++r)
      for (int b = 0; b < kGlyphWidth; ++b)
        if (g[r] & (0x80 >> b))
          Fill(x + b * kSheetScale, y + r * kSheetScale, kSheetScale, kSheetScale, kSheetInk);
  }
  // Moves the pixels out, so this has to be the last call on a canvas.
  Image Take() { return std::move(image_); }

 private:
  Image image_;
};

int SampleWidth() {
  int widest = 0;
  // The width counts glyph codes, one byte per cell, not the UTF-8 bytes of the sample.
  for (std::string_view s : kSamples)
    widest = std::max(widest, static_cast<int>(lettering::LogicalToGlyph(s).glyphs.size()));
  return widest * kGlyphW;
}

// The widest sample gets kMargin on both sides, so a line set against the right margin does not
// start left of kMargin.
int SheetWidth() { return std::max(kLeft + kGridW, SampleWidth() + kMargin) + kMargin; }

constexpr int SheetHeight() {
  return kSampleTop + static_cast<int>(std::size(kSamples)) * (kGlyphH + kSampleGap) + kMargin;
}

constexpr std::string_view kUsage =
    "usage: natter-tools font-sheet OUT.png\n"
    "\n"
    "Draws the glyph code's 8x14 font as a PNG picture: the 128 glyph slots\n"
    "80h-FFh in a grid of 16 columns by 8 rows, each glyph magnified three\n"
    "times with its baseline row tinted (the frame codes B0h-DFh, which keep\n"
    "the display's own shapes, are grey), and below them a few Persian lines\n"
    "set in the font to show how the letters join.\n";

int Run(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    if (argc == 1) std::fputs("natter-tools font-sheet: missing OUT.png\n", stderr);
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return 2;
  }
  std::string error;
  if (!WritePng(DrawFontSheet(), argv[1], &error)) {
    std::fprintf(stderr, "font-sheet: cannot write %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

// The low hex digit picks the column and the high one the row. For C4h both are 4: x = 34 + 4 * 33
// + 5 = 171 and y = 26 + 4 * 51 + 5 = 235.
Point SheetGlyphOrigin(int c) {
  const int col = c & 0x0F;
  const int row = (c - 0x80) >> 4;
  return {kMargin + kLeft + col * (kCellW + 1) + 1 + kPad,
          kMargin + kTop + row * (kCellH + 1) + 1 + kPad};
}

Image DrawFontSheet() {
  Canvas canvas(SheetWidth(), SheetHeight());
  const int grid_x = kMargin + kLeft, grid_y = kMargin + kTop;
  // Fills the whole grid with the line colour first; the cells painted over it later leave one
  // pixel of it showing between them.
  canvas.Fill(grid_x, grid_y, kGridW, kGridH, kSheetGrid);
  for (int col = 0; col < 16; ++col)
    canvas.Small(grid_x + col * (kCellW + 1) + 1 + kCellW / 2 - 3, kMargin, kHexDigits[col]);
  for (int row = 0; row < 8; ++row) {
    // A label is 5 * 2 = 10 pixels high, so taking off 5 centres it on the cell.
    const int y = grid_y + row * (kCellH + 1) + 1 + kCellH / 2 - 5;
    canvas.Small(kMargin, y, kHexDigits[8 + row]);
    canvas.Small(kMargin + 4 * kLabelScale, y, kLetterX);
  }
  for (int c = 0x80; c < 0x100; ++c) {
    const Point o = SheetGlyphOrigin(c);
    const lettering::GlyphBitmap* g = lettering::LoadedGlyph(static_cast<std::uint8_t>(c));
    canvas.Fill(o.x - kPad, o.y - kPad, kCellW, kCellH,
                g != nullptr ? kSheetPaper : kSheetUnloaded);
    if (g != nullptr) canvas.Glyph(o.x, o.y, *g, true);
  }
  // Sample lines, right-aligned as Natter draws them.
  const int right = SheetWidth() - kMargin;
  int y = kSampleTop;
  for (std::string_view s : kSamples) {
    const std::string cells = lettering::LogicalToGlyph(s).glyphs;
    int x = right - static_cast<int>(cells.size()) * kGlyphW;
    for (char ch : cells) {
      const lettering::GlyphBitmap* g = lettering::LoadedGlyph(static_cast<std::uint8_t>(ch));
      // A code with no loaded glyph leaves blank paper but still takes up its cell, so the later
      // letters keep their places.
      if (g != nullptr) canvas.Glyph(x, y, *g, false);
      x += kGlyphW;
    }
    y += kGlyphH + kSampleGap;
  }
  return canvas.Take();
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
  // The simplified API of libpng needs the struct zeroed and its version set before any call.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  static_assert(sizeof(Rgb) == 3, "pixels are packed RGB");
  // A row stride of zero tells libpng that rows follow each other without padding, as they do in
  // Image::pixels; this is why Rgb must be exactly three bytes.
  if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
    *error = png.message[0] != '\0' ? png.message : "write failed";
    png_image_free(&png);
    return false;
  }
  return true;
}

const Registration kRegistration{{"font-sheet", "draw the glyph code's 8x14 font as a PNG", &Run}};

}  // namespace natter::tools
