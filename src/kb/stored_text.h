// StoredText: a keyword or reply as the knowledge store keeps it.
//
// The store copies every text once into its arena as a counted string: one
// length byte, then the bytes, length + 1 bytes in all. A StoredText is a
// view of such a string (a pointer to its length byte); it owns nothing and
// is copied freely. Stored texts never change and live as long as the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cmdline/text.h"

namespace natter::kb {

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
