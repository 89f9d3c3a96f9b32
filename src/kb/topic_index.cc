#include "kb/topic_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace natter::kb {
namespace {

// 8 KiB: a small knowledge base (hundreds of topics) never grows the table,
// and a large one skips the first few doublings.
constexpr std::size_t kFirstSlots = 1024;
// An insertion may probe this many slots per doubling of the table before
// the salt changes. With the table at most three-quarters full and slots
// spread at random, the longest probe of a table of 2^k slots stays near
// 13 k, so a limit of 32 k is reached by chance about never.
constexpr std::size_t kProbeLimitPerBit = 32;
// Resalting more often than this without the table growing means the
// hashes themselves are equal (no salt spreads those): the table is left
// as it is.
constexpr unsigned kMaxResaltsAtSize = 4;

}  // namespace

TopicIndex::TopicIndex(std::uint64_t seed) : salt_state_(seed) {
  key0_ = hash_steps::NextWord(salt_state_);
  key1_ = hash_steps::NextWord(salt_state_);
  salt_ = static_cast<std::uint32_t>(hash_steps::NextWord(salt_state_));
}

TopicNode* TopicIndex::Find(std::span<const std::uint8_t> keyword, std::uint32_t hash) const {
  if (capacity_ == 0) return nullptr;
  const Slot& slot = slots()[Probe(keyword, hash)];
  return slot.number == 0 ? nullptr : nodes_[slot.number - 1];
}

void TopicIndex::Clear() {
  table_ = SystemBlock();
  capacity_ = 0;
  probe_limit_ = 0;
  resalts_at_size_ = 0;
  nodes_ = {};
}

void TopicIndex::Grow() {
  const SystemBlock old = std::move(table_);
  const std::size_t old_capacity = capacity_;
  Rebuild(reinterpret_cast<const Slot*>(old.data()), old_capacity,
          old_capacity == 0 ? kFirstSlots : 2 * old_capacity);
  resalts_at_size_ = 0;
}

void TopicIndex::Resalt() {
  if (resalts_at_size_ >= kMaxResaltsAtSize) return;
  ++resalts_at_size_;
  ++resalts_;
  salt_ = static_cast<std::uint32_t>(hash_steps::NextWord(salt_state_));
  const SystemBlock old = std::move(table_);
  Rebuild(reinterpret_cast<const Slot*>(old.data()), capacity_, capacity_);
}

void TopicIndex::Rebuild(const Slot* from, std::size_t old_capacity, std::size_t capacity) {
  static_assert(std::is_trivially_copyable_v<Slot>);
  capacity_ = capacity;
  probe_limit_ = kProbeLimitPerBit * static_cast<std::size_t>(std::countr_zero(capacity_));
  table_ = SystemBlock(capacity_ * sizeof(Slot), /*zeroed=*/true);  // every slot free
  const std::size_t mask = capacity_ - 1;
  Slot* to = slots();
  for (std::size_t k = 0; k < old_capacity; ++k) {
    const Slot& s = from[k];
    if (s.number == 0) continue;
    std::size_t i = Home(s.hash);
    while (to[i].number != 0) i = (i + 1) & mask;
    to[i] = s;
  }
}

std::size_t TopicIndex::LongestProbe() const {
  std::size_t longest = 0;
  const Slot* s = slots();
  for (std::size_t i = 0; i < capacity_; ++i) {
    if (s[i].number == 0) continue;
    longest = std::max(longest, (i - Home(s[i].hash)) & (capacity_ - 1));
  }
  return longest;
}

}  // namespace natter::kb
