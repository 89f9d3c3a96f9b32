#include "kb/topic_index.h"

#include <cstring>
#include <type_traits>

namespace natter::kb {
namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

std::uint32_t TopicIndex::Hash(const std::uint8_t* bytes, std::size_t n) {
  // Eight bytes at a time, each word mixed in by a multiplication, then a
  // final mix so that the low bits used as the slot number depend on every
  // byte.
  constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 32;
  }
  if (i < n) {
    std::uint64_t w = 0;
    for (std::size_t k = 0; i + k < n; ++k) w |= std::uint64_t{bytes[i + k]} << (8 * k);
    h = (h ^ w) * kMul;
    h ^= h >> 32;
  }
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

std::size_t TopicIndex::Probe(std::span<const std::uint8_t> keyword, std::uint32_t hash) const {
  const std::size_t mask = capacity_ - 1;
  const Slot* s = slots();
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = s[i];
    if (slot.number == 0) return i;
    if (slot.hash != hash) continue;
    const StoredText& k = nodes_[slot.number - 1]->Keyword;
    if (k.size() == keyword.size() && std::memcmp(k.data(), keyword.data(), keyword.size()) == 0) {
      return i;
    }
  }
}

TopicNode* TopicIndex::Find(std::span<const std::uint8_t> keyword, std::uint32_t hash) const {
  if (capacity_ == 0) return nullptr;
  const Slot& slot = slots()[Probe(keyword, hash)];
  return slot.number == 0 ? nullptr : nodes_[slot.number - 1];
}

void TopicIndex::Clear() {
  table_ = SystemBlock();
  capacity_ = 0;
  nodes_ = {};
}

void TopicIndex::Grow() {
  static_assert(std::is_trivially_copyable_v<Slot>);
  const SystemBlock old = std::move(table_);
  const std::size_t old_capacity = capacity_;
  capacity_ = old_capacity == 0 ? kFirstSlots : 2 * old_capacity;
  table_ = SystemBlock(capacity_ * sizeof(Slot), /*zeroed=*/true);  // every slot free
  const std::size_t mask = capacity_ - 1;
  const Slot* from = reinterpret_cast<const Slot*>(old.data());
  Slot* to = slots();
  for (std::size_t k = 0; k < old_capacity; ++k) {
    const Slot& s = from[k];
    if (s.number == 0) continue;
    std::size_t i = s.hash & mask;
    while (to[i].number != 0) i = (i + 1) & mask;
    to[i] = s;
  }
}

}  // namespace natter::kb
