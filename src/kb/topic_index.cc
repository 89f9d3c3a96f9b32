#include "kb/topic_index.h"

#include <cstring>
#include <type_traits>

namespace natter::kb {
namespace {

// 8 KiB: a small knowledge base (hundreds of topics) never grows the table,
// and a large one skips the first few doublings.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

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
