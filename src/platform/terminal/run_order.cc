#include "platform/terminal/run_order.h"

#include <cstring>

#include "lettering/persian_text.h"

namespace natter::platform {
namespace {

// Box-drawing and block characters, which both terminals lay out apart from
// the text beside them.
bool IsFrameChar(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

bool EndsRun(char32_t c) { return c == U' ' || c == U'\0' || IsFrameChar(c); }

// Letters and digits of the Arabic script. The Arabic comma, semicolon,
// question mark and tatweel belong to no script and decide nothing.
bool IsArabicScript(char32_t c) {
  if (c >= 0x0600 && c <= 0x06FF) {
    return c != 0x060C && c != 0x061B && c != 0x061F && c != 0x0640;
  }
  return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// Letters of left-to-right scripts among the characters Natter shows.
bool IsLeftToRightLetter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0x00C0 && c <= 0x02AF && c != 0x00D7 && c != 0x00F7) ||
         (c >= 0x0370 && c <= 0x03FF);
}

char32_t Mirrored(char32_t c) {
  switch (c) {
    case U'(': return U')';
    case U')': return U'(';
    case U'<': return U'>';
    case U'>': return U'<';
    case U'[': return U']';
    case U']': return U'[';
    case U'{': return U'}';
    case U'}': return U'{';
    case 0x00AB: return 0x00BB;
    case 0x00BB: return 0x00AB;
    default: return c;
  }
}

}  // namespace

std::vector<char32_t> OrderForRunShaping(const std::vector<char32_t>& shown,
                                         const std::vector<std::uint8_t>& face) {
  const std::size_t n = shown.size();
  std::vector<char32_t> out = shown;
  std::size_t start = 0;
  while (start < n) {
    if (EndsRun(shown[start])) {
      ++start;
      continue;
    }
    std::size_t end = start + 1;
    while (end < n && !EndsRun(shown[end]) && face[end] == face[start]) ++end;
    // The terminal takes the run's direction from its first letter as
    // written, which is the last one on the screen once it is reversed.
    bool right_to_left = false;
    for (std::size_t i = end; i > start; --i) {
      if (IsArabicScript(shown[i - 1])) {
        right_to_left = true;
        break;
      }
      if (IsLeftToRightLetter(shown[i - 1])) break;
    }
    if (right_to_left) {
      for (std::size_t i = start; i < end; ++i) out[i] = Mirrored(shown[start + end - 1 - i]);
    }
    start = end;
  }
  return out;
}

std::u32string OrderForMlterm(const std::u32string& shown) {
  std::u32string out;
  std::size_t start = 0;
  bool after_frame = false;
  for (std::size_t i = 0; i <= shown.size(); ++i) {
    const bool frame = i < shown.size() && IsFrameChar(shown[i]);
    if (!frame && i < shown.size()) continue;
    out += lettering::ForBidiTerminal(
        std::u32string_view(shown).substr(start, i - start),
        after_frame ? lettering::BidiBase::kLeftToRight : lettering::BidiBase::kFirstStrong);
    if (frame) {
      out += shown[i];
      after_frame = true;
    }
    start = i + 1;
  }
  return out;
}

bool IsRunShapingTerminal(const char* term, const char* kitty_window_id) {
  return (term != nullptr && std::strcmp(term, "xterm-kitty") == 0) ||
         (kitty_window_id != nullptr && *kitty_window_id != '\0');
}

}  // namespace natter::platform
