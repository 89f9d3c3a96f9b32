// Small operations on counted texts and numbers shared across Natter:
// choosing, repeating, aligning and upper-casing texts, converting between
// texts and numbers, and
// unscrambling the credit texts kept scrambled in the program.
//
// Text arguments are values; results are new texts cut at 255 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "base/text.h"

namespace natter::base {

// The four-byte key that the credit texts are scrambled with.
extern const Text kScrambleKey;

// Character i (1-based) is XORed with key byte (i mod 4) + 1, in place; its
// own inverse. Returns the changed text.
Text& Unscramble(Text& t);
Text Choose(bool flag, const Text& a, const Text& b);
Text Replicate(const Text& t, std::size_t count);
Text Spaces(std::size_t count);
// Exactly `width` characters: padded with spaces (on the left when
// right-aligned) or cut (keeping the last characters when right-aligned).
Text FitText(bool right_align, const Text& t, std::size_t width);
// a-z to A-Z; every other byte (the glyph code included) unchanged.
Text UpperCase(const Text& t);
// Decimal with optional sign, or '$' and hexadecimal; leading spaces only.
// Stores the low 16 bits; 0 and false on failure.
bool DecToNum(const Text& t, std::uint16_t* out);
// Hexadecimal digits only; keeps the value of the last four digits. On a bad
// character the result is false and *out holds the partial value.
bool HexToNum(const Text& t, std::uint16_t* out);
// True when a directory entry matches `name` (files and directories count;
// wildcards * and ? in the last part are matched).
bool FileExists(const std::string& name);
Text NumToText(std::int32_t n);
Text CharString(std::uint8_t c, std::size_t count);

}  // namespace natter::base
