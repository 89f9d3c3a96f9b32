#include "screen/font.h"

namespace natter::screen {

void LoadFont(Platform& p) { p.Video().SetFontLoaded(true); }

const GlyphBitmap* LoadedGlyph(std::uint8_t c) {
  for (const FontLoad& load : kFontLoads) {
    if (c >= load.first_code && c - load.first_code < load.count)
      return &FontGlyphs[load.first_entry + (c - load.first_code)];
  }
  return nullptr;
}

}  // namespace natter::screen
