// StoredText: a keyword or reply as the knowledge store keeps it.
//
// The store copies every text once into its arena as a counted string: one
// length byte, then the bytes, length + 1 bytes in all. A StoredText is a
// view of such a string (a pointer to its length byte); it owns nothing and
// is copied freely. Stored texts never change and live as long as the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/text.h"

namespace natter::kb {

// Texts handed to the store as PaddedBytes are copied in whole blocks of
// this many bytes when they are shorter than that.
inline constexpr std::size_t kTextCopyBlock = 64;

// The bytes of a text (at most 255 kept) that are followed by readable
// memory: at least kTextCopyBlock bytes from `bytes.data()` may be read,
// and as many after the text's end (their values there are of no use). The
// reader's lines and the loader's keyword buffers are this way; the store
// copies such a short text with a few fixed moves instead of a copy whose
// length varies with the text, and hashes a keyword eight bytes at a time
// up to its end.
struct PaddedBytes {
  std::span<const std::uint8_t> bytes;
};

class StoredText {
 public:
  StoredText() = default;
  // REQUIRES: `counted` points at a length byte followed by that many bytes.
  explicit StoredText(const std::uint8_t* counted) : counted_(counted) {}

  bool IsNull() const { return counted_ == nullptr; }
  std::size_t size() const { return counted_ == nullptr ? 0 : counted_[0]; }
  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return counted_ == nullptr ? nullptr : counted_ + 1; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(data()), size()};
  }
  natter::Text ToText() const { return natter::Text::FromBytes(data(), size()); }

  friend bool operator==(const StoredText& a, const natter::Text& b) {
    return a.view() == b.view();
  }

 private:
  const std::uint8_t* counted_ = nullptr;
};

}  // namespace natter::kb
