// Text: the counted string every part of Natter passes around.
//
// A Text holds at most 255 bytes, like the length-byte strings the knowledge
// bases, the log and the screen are built from. It is a plain value: copying
// is cheap enough (256 bytes) and nothing in it points elsewhere. Every
// operation that would make it longer than 255 bytes cuts the result at 255.
// Bytes are unsigned: glyph-code letters live at 80h-FFh.
//
// Indexing follows C++ (0-based) through operator[]; the one-based positions
// that the program's texts talk about are written as `text[i - 1]` where they
// occur, so the translation stays visible at the call site.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace natter {

class Text {
 public:
  static constexpr std::size_t kMax = 255;

  // The bytes past size() are not cleared (a Text is made and copied on
  // every step of an exchange, and a cleared tail cost more than the rest
  // of the making); nothing reads them. A Text made at compile time has
  // them cleared, as a constant must.
  constexpr Text() {
    if (std::is_constant_evaluated()) data_.fill(0);
  }
  // Takes the first 255 bytes of `s`.
  constexpr Text(std::string_view s) : Text() { Assign(s); }  // NOLINT: implicit on purpose
  constexpr Text(const char* s) : Text(std::string_view(s)) {}  // NOLINT
  // From raw bytes (glyph code); cuts at 255.
  static constexpr Text FromBytes(const std::uint8_t* bytes, std::size_t n) {
    Text t;
    t.len_ = static_cast<std::uint8_t>(std::min(n, kMax));
    for (std::size_t i = 0; i < t.len_; ++i) t.data_[i] = bytes[i];
    return t;
  }
  // `n` copies of byte `c`, cut at 255.
  static constexpr Text Repeat(std::uint8_t c, std::size_t n) {
    Text t;
    t.len_ = static_cast<std::uint8_t>(std::min(n, kMax));
    for (std::size_t i = 0; i < t.len_; ++i) t.data_[i] = c;
    return t;
  }

  constexpr std::size_t size() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }

  // REQUIRES: i < size().
  constexpr std::uint8_t operator[](std::size_t i) const {
    assert(i < len_);
    return data_[i];
  }
  constexpr std::uint8_t& operator[](std::size_t i) {
    assert(i < len_);
    return data_[i];
  }
  constexpr const std::uint8_t* data() const { return data_.data(); }
  constexpr const std::uint8_t* begin() const { return data_.data(); }
  constexpr const std::uint8_t* end() const { return data_.data() + len_; }

  std::string_view view() const {
    return {reinterpret_cast<const char*>(data_.data()), len_};
  }
  std::string str() const { return std::string(view()); }

  constexpr void clear() { len_ = 0; }
  // Keeps the first `n` bytes (no effect when already shorter).
  constexpr void Cut(std::size_t n) {
    if (n < len_) len_ = static_cast<std::uint8_t>(n);
  }
  // Appends, cutting at 255.
  constexpr Text& operator+=(const Text& other) {
    for (std::size_t i = 0; i < other.len_ && len_ < kMax; ++i) data_[len_++] = other.data_[i];
    return *this;
  }
  constexpr Text& Append(std::uint8_t c) {
    if (len_ < kMax) data_[len_++] = c;
    return *this;
  }
  // Inserts `c` before index `pos` (0-based, pos <= size()); the last byte
  // falls off when the text is full.
  constexpr void Insert(std::size_t pos, std::uint8_t c) {
    assert(pos <= len_);
    std::size_t n = len_ < kMax ? len_ + 1 : kMax;
    if (n - 1 > pos) {
      std::copy_backward(data_.begin() + pos, data_.begin() + (n - 1), data_.begin() + n);
    }
    if (pos < n) data_[pos] = c;
    len_ = static_cast<std::uint8_t>(n);
  }
  // Removes the byte at index `pos` (0-based). REQUIRES: pos < size().
  constexpr void Erase(std::size_t pos) {
    assert(pos < len_);
    for (std::size_t i = pos; i + 1 < len_; ++i) data_[i] = data_[i + 1];
    --len_;
  }
  // Bytes [pos, pos + n) clipped to the text.
  constexpr Text Sub(std::size_t pos, std::size_t n = kMax) const {
    Text t;
    if (pos >= len_) return t;
    n = std::min(n, static_cast<std::size_t>(len_) - pos);
    for (std::size_t i = 0; i < n; ++i) t.data_[i] = data_[pos + i];
    t.len_ = static_cast<std::uint8_t>(n);
    return t;
  }
  // The last `n` bytes (the whole text when shorter).
  constexpr Text Last(std::size_t n) const { return n >= len_ ? *this : Sub(len_ - n); }

  friend constexpr bool operator==(const Text& a, const Text& b) {
    if (a.len_ != b.len_) return false;
    for (std::size_t i = 0; i < a.len_; ++i)
      if (a.data_[i] != b.data_[i]) return false;
    return true;
  }

 private:
  constexpr void Assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(std::min(s.size(), kMax));
    for (std::size_t i = 0; i < len_; ++i) data_[i] = static_cast<std::uint8_t>(s[i]);
  }

  std::uint8_t len_ = 0;
  std::array<std::uint8_t, kMax> data_;
};

inline Text operator+(Text a, const Text& b) { return a += b; }

}  // namespace natter
