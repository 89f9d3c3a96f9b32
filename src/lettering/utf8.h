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

// Decodes one character from the front of `in`. On success returns the
// number of bytes used (1-4) and sets *cp; returns 0 when `in` does not
// start with a well-formed, shortest-form UTF-8 character (including an
// incomplete one at its end).
std::size_t DecodeUtf8(std::string_view in, char32_t* cp);

}  // namespace natter::lettering
