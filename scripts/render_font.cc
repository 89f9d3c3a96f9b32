// Renders the glyph code's 8x14 font from DejaVu Sans Mono and writes it as
// C++ source (src/lettering/font_glyphs.cc). Built and run by scripts/render-font;
// not part of the program's build. A picture of every glyph goes to standard
// error.
//
// Every code 80h-AFh and E0h-FFh is drawn from the Unicode character that
// kGlyphCode says it shows (a letter's presentation form, a Persian digit, an
// Arabic sign). The outline is scaled so that the font's advance is exactly
// one 8-pixel cell, rendered at 8 times the cell's resolution with
// anti-aliasing, and each cell pixel is set when enough of its area is ink.
// Then the joins are made certain: a form that joins its left neighbour
// gets a stroke on the baseline row from its ink to the cell's left edge,
// and one that joins (or, as the code of a final form, may join) its right
// neighbour a stroke to the right edge, so that joined cells meet. Any other
// form keeps its baseline off the left edge, so two cells seem joined
// exactly when the left one reaches its right edge and the right one joins
// towards it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lettering/font.h"
#include "lettering/glyph_code.h"

namespace {

using natter::lettering::GlyphKind;
using natter::lettering::kGlyphCode;

constexpr int kWidth = natter::lettering::kGlyphWidth;
constexpr int kHeight = natter::lettering::kGlyphHeight;
constexpr int kBaselineRow = natter::lettering::kGlyphBaselineRow;
constexpr int kScale = 8;            // supersampling per cell pixel and direction
constexpr double kEmRows = 11.0;     // the em square's height in cell rows
constexpr double kThreshold = 0.38;  // share of a pixel's area that makes it ink
constexpr double kMarkArea = 2.5;    // parts smaller than this many pixels are marks

using Cell = std::array<std::array<bool, kWidth>, kHeight>;

struct Joins {
  bool left = false, right = false;
};

// Which edges a code's glyph must reach. A code in row 3 of its letter is
// the letter's final form as well as, for a two-code letter, its isolated
// one; its right stroke joins the letter before it when that one joins.
Joins JoinsOf(int c) {
  const auto& g = kGlyphCode[c];
  Joins j;
  j.left = g.join_class == 1 || g.join_class == 2;
  j.right = g.join_class == 2 || g.join_class == 3;
  if (g.kind == GlyphKind::kLetter) {
    const auto* letter = natter::lettering::LetterOf(static_cast<std::uint8_t>(c));
    if (letter != nullptr && letter->joining == natter::lettering::Joining::kNone) j = {};
    if (g.rows[2] == c && letter != nullptr && letter->joining != natter::lettering::Joining::kNone)
      j.right = true;
  }
  return j;
}

bool Drawn(int c) {
  const auto k = kGlyphCode[c].kind;
  return c >= 0x80 && k != GlyphKind::kFrame;
}

// Renders `cp` into a cell. The letter's body is kept where enough of a
// pixel's area is ink. Marks (the dots, and other small parts apart from the
// body) are too small for that: each becomes exactly the pixel under its
// centre, so that no dot is lost and dots that lie side by side stay as
// many pixels as there is room for.
struct Mark {
  double col, row;  // centre, in cell pixels
};

// Renders `cp`: the body into `cell`, the marks into `marks`.
void Render(FT_Face face, char32_t cp, Cell& cell, std::vector<Mark>& marks) {
  cell = {};
  marks.clear();
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0) {
    std::fprintf(stderr, "render-font: the font has no U+%04X\n", static_cast<unsigned>(cp));
    std::exit(1);
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
    std::fprintf(stderr, "render-font: cannot render U+%04X\n", static_cast<unsigned>(cp));
    std::exit(1);
  }
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int left = face->glyph->bitmap_left;
  const int top = face->glyph->bitmap_top;
  // Hi-res canvas; the baseline is the lower edge of kBaselineRow.
  constexpr int W = kWidth * kScale, H = kHeight * kScale;
  std::vector<double> ink(W * H, 0.0);
  const int baseline_y = (kBaselineRow + 1) * kScale;
  for (unsigned r = 0; r < bm.rows; ++r) {
    for (unsigned x = 0; x < bm.width; ++x) {
      const int cx = left + static_cast<int>(x);
      const int cy = baseline_y - top + static_cast<int>(r);
      if (cx < 0 || cx >= W || cy < 0 || cy >= H) continue;
      ink[cy * W + cx] = bm.buffer[r * bm.pitch + x] / 255.0;
    }
  }
  // Connected parts of the ink (8-neighbourhood), largest first by area.
  std::vector<int> part(W * H, -1);
  struct Part {
    double area = 0, sx = 0, sy = 0;
  };
  std::vector<Part> parts;
  for (int start = 0; start < W * H; ++start) {
    if (ink[start] < 0.5 || part[start] >= 0) continue;
    const int id = static_cast<int>(parts.size());
    parts.push_back({});
    std::vector<int> stack{start};
    part[start] = id;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int ax = at % W, ay = at / W;
      parts[id].area += 1;
      parts[id].sx += ax;
      parts[id].sy += ay;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = ax + dx, ny = ay + dy;
          if (nx < 0 || nx >= W || ny < 0 || ny >= H) continue;
          const int n = ny * W + nx;
          if (ink[n] >= 0.5 && part[n] < 0) {
            part[n] = id;
            stack.push_back(n);
          }
        }
    }
  }
  // A glyph that is nothing but small parts (the digit zero, a dot) is drawn
  // at its size like a body.
  bool all_small = true;
  for (const Part& p : parts)
    if (p.area >= kMarkArea * kScale * kScale) all_small = false;
  auto is_mark = [&parts, all_small](int id) {
    return !all_small && id >= 0 && parts[id].area < kMarkArea * kScale * kScale;
  };
  const double threshold = all_small ? kThreshold / 2 : kThreshold;
  for (int row = 0; row < kHeight; ++row) {
    for (int col = 0; col < kWidth; ++col) {
      double sum = 0;
      for (int y = 0; y < kScale; ++y)
        for (int x = 0; x < kScale; ++x) {
          const int at = (row * kScale + y) * W + col * kScale + x;
          if (!is_mark(part[at])) sum += ink[at];
        }
      cell[row][col] = sum / (kScale * kScale) >= threshold;
    }
  }
  for (int id = 0; id < static_cast<int>(parts.size()); ++id)
    if (is_mark(id))
      marks.push_back(
          {parts[id].sx / parts[id].area / kScale, parts[id].sy / parts[id].area / kScale});
}

// Each mark takes a free pixel near its centre, preferring one that does
// not touch the body, a joining stroke or another mark: a dot that would
// merge into a stroke (jeem's, in its bowl) moves a pixel away and stays a
// dot.
void PlaceMarks(Cell& cell, const std::vector<Mark>& marks) {
  for (const Mark& m : marks) {
    double best_score = 1e9;
    int best_row = -1, best_col = -1;
    for (int r = 0; r < kHeight; ++r) {
      for (int c = 0; c < kWidth; ++c) {
        const double distance = std::hypot(c + 0.5 - m.col, r + 0.5 - m.row);
        if (cell[r][c] || distance > 1.6) continue;
        int touching = 0;
        if (r > 0 && cell[r - 1][c]) ++touching;
        if (r + 1 < kHeight && cell[r + 1][c]) ++touching;
        if (c > 0 && cell[r][c - 1]) ++touching;
        if (c + 1 < kWidth && cell[r][c + 1]) ++touching;
        const double score = distance + touching;
        if (score < best_score) {
          best_score = score;
          best_row = r;
          best_col = c;
        }
      }
    }
    if (best_row >= 0) cell[best_row][best_col] = true;
  }
}

// Draws the baseline from the given edge inward up to the glyph's ink on
// that row (or its nearest ink in the rows just above and below).
void ReachEdge(Cell& cell, bool left) {
  auto ink_near = [&cell](int col) {
    for (int r = kBaselineRow - 1; r <= kBaselineRow + 1; ++r)
      if (cell[r][col]) return true;
    return false;
  };
  for (int i = 0; i < kWidth; ++i) {
    const int col = left ? i : kWidth - 1 - i;
    if (i > 0 && ink_near(col)) break;
    cell[kBaselineRow][col] = true;
  }
}

std::uint8_t RowByte(const std::array<bool, kWidth>& row) {
  std::uint8_t b = 0;
  for (int col = 0; col < kWidth; ++col)
    if (row[col]) b |= static_cast<std::uint8_t>(0x80 >> col);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: render_font FONT.ttf PACKAGE-VERSION LICENCE.txt OUT.cc\n");
    return 2;
  }
  const char* font_path = argv[1];
  const char* package = argv[2];
  const char* licence_path = argv[3];
  const char* out_path = argv[4];
  std::string licence;
  if (FILE* in = std::fopen(licence_path, "r")) {
    for (int ch; (ch = std::fgetc(in)) != EOF;) licence += static_cast<char>(ch);
    std::fclose(in);
  }
  while (!licence.empty() && (licence.back() == '\n' || licence.back() == ' ')) licence.pop_back();
  if (licence.empty()) {
    std::fprintf(stderr, "render-font: no licence text in %s\n", licence_path);
    return 1;
  }
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, font_path, 0, &face) != 0) {
    std::fprintf(stderr, "render-font: cannot open %s\n", font_path);
    return 1;
  }
  // One advance is one cell; the em square is kEmRows rows high.
  FT_UInt advance_index = FT_Get_Char_Index(face, U'0');
  FT_Load_Glyph(face, advance_index, FT_LOAD_NO_SCALE);
  const double advance = static_cast<double>(face->glyph->metrics.horiAdvance);
  const double em = face->units_per_EM;
  const auto x_size = static_cast<FT_F26Dot6>(std::lround(64.0 * kWidth * kScale * em / advance));
  const auto y_size = static_cast<FT_F26Dot6>(std::lround(64.0 * kEmRows * kScale));
  if (FT_Set_Char_Size(face, x_size, y_size, 72, 72) != 0) {
    std::fprintf(stderr, "render-font: cannot scale the font\n");
    return 1;
  }

  std::array<Cell, 128> cells{};
  for (int c = 0x80; c < 0x100; ++c) {
    if (!Drawn(c)) continue;
    Cell& cell = cells[c - 0x80];
    std::vector<Mark> marks;
    Render(face, kGlyphCode[c].shown, cell, marks);
    const Joins j = JoinsOf(c);
    if (j.left) ReachEdge(cell, true);
    if (j.right) ReachEdge(cell, false);
    PlaceMarks(cell, marks);
    // A form that does not join its left neighbour must not seem to: its
    // baseline keeps off the left edge (sad's bowl comes close).
    if (!j.left) cell[kBaselineRow][0] = false;
  }

  FILE* out = std::fopen(out_path, "w");
  if (out == nullptr) {
    std::fprintf(stderr, "render-font: cannot write %s\n", out_path);
    return 1;
  }
  std::fprintf(out,
               "// The glyph code's 8x14 font. GENERATED by scripts/render-font: do not edit,\n"
               "// run the script again.\n"
               "//\n"
               "// Drawn from %s %s, the file\n"
               "// %s of the Debian package %s.\n"
               "// The glyphs are derived from the DejaVu fonts, whose copyright and licence\n"
               "// follow as Debian states them:\n"
               "//\n",
               face->family_name, face->style_name, font_path, package);
  // The licence asks for its notices in every copy; they open the table.
  std::string marked;
  for (std::size_t i = 0, at = 0; i < licence.size(); i = at + 1) {
    at = licence.find('\n', i);
    if (at == std::string::npos) at = licence.size();
    std::string line = licence.substr(i, at - i);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    marked += line.empty() ? "//\n" : "//   " + line + "\n";
  }
  std::fprintf(out, "%s", marked.c_str());
  std::fprintf(out,
               "//\n"
               "// Entry n is the glyph of code 80h + n: 14 rows from the top, bit 7 the\n"
               "// leftmost pixel; the comment names the character it is drawn from.\n"
               "#include \"lettering/font.h\"\n\n"
               "namespace natter::lettering {\n\n"
               "const std::array<GlyphBitmap, 128> FontGlyphs = {{\n");
  for (int n = 0; n < 128; ++n) {
    const int c = 0x80 + n;
    std::fprintf(out, "    {{");
    for (int r = 0; r < kHeight; ++r)
      std::fprintf(out, "0x%02X%s", RowByte(cells[n][r]), r + 1 < kHeight ? ", " : "");
    std::fprintf(out, "}},  // %02Xh", c);
    if (Drawn(c)) std::fprintf(out, " U+%04X", static_cast<unsigned>(kGlyphCode[c].shown));
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "}};\n\n}  // namespace natter::lettering\n");
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "render-font: cannot write %s\n", out_path);
    return 1;
  }

  // A picture of every glyph on standard error, for the person running this.
  for (int c = 0x80; c < 0x100; ++c) {
    if (!Drawn(c)) continue;
    std::fprintf(stderr, "%02X U+%04X\n", c, static_cast<unsigned>(kGlyphCode[c].shown));
    for (int r = 0; r < kHeight; ++r) {
      for (int col = 0; col < kWidth; ++col)
        std::fputc(cells[c - 0x80][r][col] ? '#' : '.', stderr);
      std::fputc('\n', stderr);
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return 0;
}
