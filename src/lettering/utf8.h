// UTF-8 for the edges of Natter where its glyph code meets Unicode text:
// what a terminal is sent, what a keyboard layout types, and the files the
// tools import and export.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace natter::lettering {

// Appends the UTF-8 encoding of `cp` to `out`. A value that is not a Unicode
// scalar value (a surrogate, or above U+10FFFF) is written as U+FFFD.
void AppendUtf8(char32_t cp, std::string* out);
std::string ToUtf8(std::u32string_view text);
// The characters of `utf8`; each byte that does not begin a well-formed
// character becomes U+FFFD.
std::u32string FromUtf8(std::string_view utf8);

// Decodes one character from the front of `in`. On success returns the
// number of bytes used (1-4) and sets *cp; returns 0 when `in` does not
// start with a well-formed, shortest-form UTF-8 character (including an
// incomplete one at its end).
inline std::size_t DecodeUtf8(std::string_view in, char32_t* cp);
// DecodeUtf8 past its two usual cases (ASCII, a well-formed two-byte one).
std::size_t DecodeUtf8Other(std::string_view in, char32_t* cp);

inline std::size_t DecodeUtf8(std::string_view in, char32_t* cp) {
  if (in.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(in[0]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF && in.size() >= 2) {
    // Two bytes (the Arabic block among them): always in range.
    const auto b1 = static_cast<unsigned char>(in[1]);
    if ((b1 & 0xC0) != 0x80) return 0;
    *cp = (char32_t{b0} & 0x1F) << 6 | (b1 & 0x3F);
    return 2;
  }
  return DecodeUtf8Other(in, cp);
}

}  // namespace natter::lettering
