/*
 * Pads, cuts, repeats and upper-cases counted texts, and parses numbers out of them. Nothing here
 * keeps state between calls; the scramble key is constant. The builders lean on Text to cut at 255
 * bytes, and both number parsers classify hexadecimal digits through HexValue, reporting bad input
 * by their return value.
 */
#include "base/strings.h"

#include <glob.h>


namespace natter::base {

namespace {
constexpr std::uint8_t kKeyBytes[4] = {0x5A, 0xC3, 0x17, 0x8E};

int HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

const Text kScrambleKey = Text::FromBytes(kKeyBytes, 4);

Text& Unscramble(Text& t) {
  const std::size_t key_len = kScrambleKey.size();
  // Counting from 1 makes the first byte meet key byte 1, not 0: 'N' (4Eh) XOR C3h gives 8Dh, and
  // a second pass turns 8Dh back into 4Eh.
  for (std::size_t i = 1; i <= t.size(); ++i) {
    t[i - 1] = static_cast<std::uint8_t>(t[i - 1] ^ kScrambleKey[i % key_len]);
  }
  return t;
}

Text Choose(bool flag, const Text& a, const Text& b) { return flag ? a : b; }

Text Replicate(const Text& t, std::size_t count) {
  Text out;
  // The size test ends the loop once the text is full, and += cuts the last copy: "ab" asked for
  // 200 times stops after 128 rounds, the last adding only its 'a'.
  for (std::size_t i = 0; i < count && out.size() < Text::kMax; ++i) out += t;
  return out;
}

Text Spaces(std::size_t count) { return CharString(' ', count); }

Text FitText(bool right_align, const Text& t, std::size_t width) {
  const std::size_t n = t.size();
  if (n > width) return right_align ? t.Sub(n - width) : t.Sub(0, width);
  return right_align ? Spaces(width - n) + t : t + Spaces(width - n);
}

Text UpperCase(const Text& t) {
  Text out = t;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<std::uint8_t>(out[i] - 'a' + 'A');
  }
  return out;
}

bool DecToNum(const Text& t, std::uint16_t* out) {
  *out = 0;
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::uint64_t value = 0;
  std::size_t digits = 0;
  if (i < t.size() && t[i] == '$') {
    ++i;
    for (; i < t.size(); ++i, ++digits) {
      const int v = HexValue(t[i]);
      // Eight digits fill 32 bits. Leading zeros count as digits, so a ninth digit fails even when
      // the value is small.
      if (v < 0 || digits >= 8) return false;
      value = value * 16 + static_cast<std::uint64_t>(v);
    }
  } else {
    for (; i < t.size(); ++i, ++digits) {
      if (t[i] < '0' || t[i] > '9') return false;
      value = value * 10 + (t[i] - '0');
      if (value > 0x7FFFFFFFu) return false;
    }
  }
  if (digits == 0) return false;
  // Negation is two's complement, so "-1" stores 65535; "70000" keeps 70000 - 65536 = 4464.
  const std::uint64_t v = negative ? (~value + 1) : value;
  *out = static_cast<std::uint16_t>(v & 0xFFFF);
  return true;
}

bool HexToNum(const Text& t, std::uint16_t* out) {
  std::uint16_t n = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    std::uint8_t c = t[i];
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    // The shift comes before the digit is judged, so "1G" leaves 10h as the partial value, while "
    // 1" stops at the space with 0.
    if (alnum) n = static_cast<std::uint16_t>(n << 4);
    const int v = HexValue(c);
    if (v < 0) {
      *out = n;
      return false;
    }
    n = static_cast<std::uint16_t>(n + v);
  }
  *out = n;
  return true;
}

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  // Zeroed so that globfree can also run after a failed glob.
  glob_t g{};
  // GLOB_NOCHECK is not used: a name without wildcards must exist to match.
  const int r = ::glob(name.c_str(), GLOB_NOSORT | GLOB_PERIOD, nullptr, &g);
  const bool found = r == 0 && g.gl_pathc > 0;
  ::globfree(&g);
  return found;
}

Text NumToText(std::int32_t n) { return Text(std::to_string(n)); }

Text CharString(std::uint8_t c, std::size_t count) { return Text::Repeat(c, count); }

}  // namespace natter::base
