#include "kb/topic_index.h"

#include <cstring>

namespace natter::kb {
namespace {

constexpr std::size_t kFirstSlots = 64;

bool SameKeyword(const TopicNode* node, const Text& keyword, std::uint32_t hash) {
  return node->KeyHash == hash && node->Keyword.size() == keyword.size() &&
         std::memcmp(node->Keyword.data(), keyword.data(), keyword.size()) == 0;
}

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

TopicNode* TopicIndex::Find(const Text& keyword, std::uint32_t hash) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    TopicNode* node = slots_[i];
    if (node == nullptr) return nullptr;
    if (SameKeyword(node, keyword, hash)) return node;
  }
}

void TopicIndex::Add(TopicNode* node) {
  if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = node->KeyHash & mask;
  while (slots_[i] != nullptr) i = (i + 1) & mask;
  slots_[i] = node;
  ++count_;
}

void TopicIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  count_ = 0;
}

void TopicIndex::Grow() {
  std::vector<TopicNode*> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), nullptr);
  const std::size_t mask = slots_.size() - 1;
  for (TopicNode* node : old) {
    if (node == nullptr) continue;
    std::size_t i = node->KeyHash & mask;
    while (slots_[i] != nullptr) i = (i + 1) & mask;
    slots_[i] = node;
  }
}

}  // namespace natter::kb
