// TopicIndex: the store's TopicTree, the map from a normalised keyword to its
// topic.
//
// Lookups compare keywords exactly (equal length, equal bytes), so which
// topic a word finds does not depend on how the map is built. It is an open
// hash table with linear probing over pointers to the topic nodes, which
// hold their keyword's hash: insertion and lookup take expected constant
// time whatever order the keywords arrive in (sorted keywords included), and
// nothing here recurses. A slot is eight bytes, the keyword's hash and the
// topic's number in a list of the topic nodes, so that a probe, which lands
// somewhere random for every new keyword, touches as little memory as can
// be; only a matching hash looks at a node. The table doubles when it is
// three-quarters full, the list grows as topics come; they are the part of
// the store that is reallocated (19 to 35 bytes a topic). A large table is
// mapped as huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cmdline/text.h"
#include "kb/arena.h"
#include "kb/nodes.h"

namespace natter::kb {

class TopicIndex {
 public:
  // The hash that TopicNode::KeyHash holds.
  static std::uint32_t Hash(const std::uint8_t* bytes, std::size_t n);

  // The topic whose keyword equals `keyword` (of hash `hash`), or null.
  TopicNode* Find(std::span<const std::uint8_t> keyword, std::uint32_t hash) const;
  TopicNode* Find(const Text& keyword, std::uint32_t hash) const {
    return Find(std::span(keyword.data(), keyword.size()), hash);
  }
  // The topic with `keyword`; when there is none, the node that `make()`
  // returns is added (its KeyHash must be `hash`) and returned.
  template <typename Make>
  TopicNode* FindOrAdd(std::span<const std::uint8_t> keyword, std::uint32_t hash, Make make) {
    if (4 * (nodes_.size() + 1) > 3 * capacity_) Grow();
    Slot& slot = slots()[Probe(keyword, hash)];
    if (slot.number == 0) {
      nodes_.push_back(make());
      slot.hash = hash;
      slot.number = static_cast<std::uint32_t>(nodes_.size());
    }
    return nodes_[slot.number - 1];
  }
  // Asks for the slot where a probe for `hash` begins to be brought into
  // the cache, as the next FindOrAdd of that keyword will need it; changes
  // nothing that any lookup sees.
  void Prefetch(std::uint32_t hash) const {
    if (capacity_ != 0) __builtin_prefetch(&slots()[hash & (capacity_ - 1)], 1, 3);
  }
  // Forgets every topic (the nodes themselves stay where they are).
  void Clear();

  std::size_t size() const { return nodes_.size(); }
  // Bytes of the hash table alone.
  std::size_t TableBytes() const { return capacity_ * sizeof(Slot); }
  std::size_t MemoryBytes() const {
    return table_.size() + nodes_.capacity() * sizeof(TopicNode*);
  }

 private:
  struct Slot {
    std::uint32_t hash;
    // 1 + the topic's place in nodes_; 0: a free slot. The memory budget
    // keeps the count of topics far below 2^32.
    std::uint32_t number;
  };
  Slot* slots() const { return reinterpret_cast<Slot*>(table_.data()); }
  // The slot holding `keyword`, or the free slot where it would go.
  // REQUIRES: the table has a free slot.
  std::size_t Probe(std::span<const std::uint8_t> keyword, std::uint32_t hash) const;
  void Grow();

  SystemBlock table_;         // capacity_ Slots, zeroed: all free
  std::size_t capacity_ = 0;  // zero or a power of two
  std::vector<TopicNode*> nodes_;  // in the order the topics came
};

}  // namespace natter::kb
