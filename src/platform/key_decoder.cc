#include "platform/key_decoder.h"

#include <array>

#include "lettering/utf8.h"
#include "platform/keyboard.h"

namespace natter::platform {
namespace {

constexpr KeyStroke Extended(std::uint8_t scan) { return KeyStroke{0, scan}; }
constexpr KeyStroke kNoKey{0, 0};
// The zero-width non-joiner has no glyph code; it is the extended key that
// the line editor takes for it (kKeyZwnj).
constexpr char32_t kZwnj = 0x200C;
constexpr std::uint8_t kZwnjScan = kKeyZwnj - 256;

// VT220-style "ESC [ n ~" keys, by n.
struct TildeKey {
  int number;
  std::uint8_t scan;
};
constexpr std::array<TildeKey, 20> kTildeKeys = {{
    {1, 0x47},  {2, 0x52},  {3, 0x53},  {4, 0x4F},  {5, 0x49},  {6, 0x51},  {7, 0x47},
    {8, 0x4F},  {11, 0x3B}, {12, 0x3C}, {13, 0x3D}, {14, 0x3E}, {15, 0x3F}, {17, 0x40},
    {18, 0x41}, {19, 0x42}, {20, 0x43}, {21, 0x44}, {23, 0x85}, {24, 0x86},
}};

// Keys named by the final letter of "ESC [ x", "ESC [ 1 ; m x" or "ESC O x".
struct LetterKey {
  char letter;
  std::uint8_t scan;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {'A', 0x48}, {'B', 0x50}, {'C', 0x4D}, {'D', 0x4B}, {'H', 0x47},
    {'F', 0x4F}, {'P', 0x3B}, {'Q', 0x3C}, {'R', 0x3D}, {'S', 0x3E},
}};

// The Linux console's F1-F5: "ESC [ [ A" ... "ESC [ [ E".
constexpr std::array<std::uint8_t, 5> kLinuxFunctionKeys = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// True when `s` is the start of a UTF-8 character whose remaining bytes have
// not arrived yet.
bool IncompleteUtf8(std::string_view s) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  const std::size_t need = (lead & 0xE0) == 0xC0   ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                           : (lead & 0xF8) == 0xF0 ? 4
                                                   : 0;
  if (need == 0 || s.size() >= need) return false;
  for (std::size_t i = 1; i < s.size(); ++i)
    if ((static_cast<std::uint8_t>(s[i]) & 0xC0) != 0x80) return false;
  return true;
}

KeyStroke ByLetter(char c) {
  for (const auto& k : kLetterKeys)
    if (k.letter == c) return Extended(k.scan);
  return kNoKey;
}

KeyStroke ByTilde(int n) {
  for (const auto& k : kTildeKeys)
    if (k.number == n) return Extended(k.scan);
  return kNoKey;
}

// Ordinary bytes below 80h, as the PC keyboard gives them.
KeyStroke Ordinary(std::uint8_t b) {
  switch (b) {
    case 0x7F:
    case 0x08:
      return KeyStroke{8, 0};
    case 0x0A:
    case 0x0D:
      return KeyStroke{13, 0};
    case 0x00:
      return kNoKey;
    default:
      return KeyStroke{b, 0};
  }
}

void Emit(KeyStroke k, std::vector<KeyStroke>* out) {
  if (k.ch != 0 || k.scan != 0) out->push_back(k);
}

}  // namespace

std::size_t KeyDecoder::DecodeOne(std::string_view s, std::vector<KeyStroke>* out) const {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  if (b0 == 0x1B) {
    if (s.size() < 2) return 0;
    const char b1 = s[1];
    if (b1 == 'O') {  // SS3: ESC O x
      if (s.size() < 3) return 0;
      Emit(ByLetter(s[2]), out);
      return 3;
    }
    if (b1 != '[') {  // Esc followed by an ordinary key: both count
      Emit(KeyStroke{27, 0}, out);
      return 1;
    }
    if (s.size() < 3) return 0;
    if (s[2] == '[') {  // Linux console F1-F5
      if (s.size() < 4) return 0;
      const int i = s[3] - 'A';
      if (i >= 0 && i < static_cast<int>(kLinuxFunctionKeys.size()))
        Emit(Extended(kLinuxFunctionKeys[static_cast<std::size_t>(i)]), out);
      return 4;
    }
    // CSI: parameters and intermediates, then a final byte 40h-7Eh.
    std::size_t i = 2;
    int first_param = 0;
    bool in_first = true;
    while (i < s.size()) {
      if (i > 32) return i;  // no terminal sends such a key: drop it
      const auto c = static_cast<std::uint8_t>(s[i]);
      if (c >= 0x40 && c <= 0x7E) break;
      if (c < 0x20 || c > 0x3F) return i;  // broken sequence: drop what came so far
      if (c == ';') in_first = false;
      if (in_first && c >= '0' && c <= '9') first_param = first_param * 10 + (c - '0');
      if (first_param > 9999) first_param = 9999;
      ++i;
    }
    if (i >= s.size()) return 0;
    const char final_byte = s[i];
    if (final_byte == '~') {
      Emit(ByTilde(first_param), out);  // 200~/201~ (paste markers) map to nothing
    } else {
      Emit(ByLetter(final_byte), out);
    }
    return i + 1;
  }
  if (b0 < 0x80) {
    Emit(Ordinary(b0), out);
    return 1;
  }
  // UTF-8.
  char32_t cp = 0;
  const std::size_t used = lettering::DecodeUtf8(s, &cp);
  if (used == 0) return IncompleteUtf8(s) ? 0 : 1;  // wait for the rest, or drop one byte
  if (cp == kZwnj) {
    out->push_back(Extended(kZwnjScan));
    return used;
  }
  const std::uint8_t glyph = to_glyph_ != nullptr ? to_glyph_(cp) : 0;
  if (glyph != 0) out->push_back(KeyStroke{glyph, 0});
  return used;
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyStroke>* out) {
  // Keys are decoded where they stand and only an unfinished sequence at
  // the end is kept (a few bytes: no key needs more than 34 to be decoded or
  // dropped), so a feed costs time in proportion to its bytes.
  const bool joined = !pending_.empty();
  if (joined) {
    pending_.append(bytes);
    bytes = pending_;
  }
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t n = DecodeOne(bytes.substr(at), out);
    if (n == 0) break;
    at += n;
  }
  if (joined) {
    pending_.erase(0, at);
  } else {
    pending_.assign(bytes.substr(at));
  }
}

void KeyDecoder::Flush(std::vector<KeyStroke>* out) {
  if (pending_.empty()) return;
  if (pending_ == "\x1b") {
    out->push_back(KeyStroke{27, 0});
  } else if (pending_.size() == 2 && pending_[0] == 0x1B) {
    // "ESC [" or "ESC O" typed by hand: Esc, then the key.
    out->push_back(KeyStroke{27, 0});
    Emit(Ordinary(static_cast<std::uint8_t>(pending_[1])), out);
  }
  pending_.clear();
}

}  // namespace natter::platform
