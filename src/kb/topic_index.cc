#include "kb/topic_index.h"

#include <cstring>
#include <type_traits>

namespace natter::kb {
namespace {

constexpr std::size_t kFirstSlots = 64;

}  // namespace

std::uint32_t TopicIndex::Hash(const std::uint8_t* bytes, std::size_t n) {
  // FNV-1a, then a final mix so that the low bits used as the slot number
  // depend on every byte.
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= bytes[i];
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return h;
}

std::size_t TopicIndex::Probe(std::span<const std::uint8_t> keyword, std::uint32_t hash) const {
  const std::size_t mask = capacity_ - 1;
  const Slot* s = slots();
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = s[i];
    if (slot.node == nullptr) return i;
    if (slot.hash == hash && slot.node->Keyword.size() == keyword.size() &&
        std::memcmp(slot.node->Keyword.data(), keyword.data(), keyword.size()) == 0) {
      return i;
    }
  }
}

TopicNode* TopicIndex::Find(std::span<const std::uint8_t> keyword, std::uint32_t hash) const {
  if (capacity_ == 0) return nullptr;
  return slots()[Probe(keyword, hash)].node;
}

void TopicIndex::Clear() {
  table_ = SystemBlock();
  capacity_ = 0;
  count_ = 0;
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
    if (s.node == nullptr) continue;
    std::size_t i = s.hash & mask;
    while (to[i].node != nullptr) i = (i + 1) & mask;
    to[i] = s;
  }
}

}  // namespace natter::kb
