#include "kb/topic_index.h"

#include <cstring>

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

std::size_t TopicIndex::Probe(const Text& keyword, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.node == nullptr) return i;
    if (slot.hash == hash && slot.node->Keyword.size() == keyword.size() &&
        std::memcmp(slot.node->Keyword.data(), keyword.data(), keyword.size()) == 0) {
      return i;
    }
  }
}

TopicNode* TopicIndex::Find(const Text& keyword, std::uint32_t hash) const {
  if (slots_.empty()) return nullptr;
  return slots_[Probe(keyword, hash)].node;
}

void TopicIndex::Clear() {
  slots_ = {};
  count_ = 0;
}

void TopicIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.node == nullptr) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].node != nullptr) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

}  // namespace natter::kb
