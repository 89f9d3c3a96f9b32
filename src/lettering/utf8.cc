/*
 * Converts between code points and UTF-8. FromUtf8 steps through its input with DecodeUtf8, which
 * hands DecodeUtf8Other whatever its inline cases do not settle. A decoder result of 0 leaves *cp
 * untouched, so the caller must choose how to go on.
 */
#include "lettering/utf8.h"

namespace natter::lettering {

void AppendUtf8(char32_t cp, std::string* out) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+0628 gives D8 A8: 0x628 >> 6 is 0x18 and the low six bits are 0x28.
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u32string FromUtf8(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    char32_t cp = 0xFFFD;
    const std::size_t used = DecodeUtf8(utf8, &cp);
    out.push_back(used == 0 ? 0xFFFD : cp);
    // Skipping one byte after a failure keeps the loop moving and lets decoding resume at the next
    // good lead byte.
    utf8.remove_prefix(used == 0 ? 1 : used);
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) AppendUtf8(cp, &out);
  return out;
}

std::size_t DecodeUtf8Other(std::string_view in, char32_t* cp) {
  if (in.empty()) return 0;
  auto b0 = static_cast<unsigned char>(in[0]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  std::size_t n;
  char32_t v;
  char32_t min;
  // C0 and C1 could only begin overlong forms, so they end in the failure branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, v = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, v = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, v = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (in.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  // E0 80 80 yields 0, below its min of 0x800; F4 90 80 80 yields 0x110000, past the last code
  // point.
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

}  // namespace natter::lettering
