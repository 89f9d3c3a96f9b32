// TopicIndex: the store's TopicTree, the map from a normalised keyword to its
// topic.
//
// Lookups compare keywords exactly (equal length, equal bytes), so which
// topic a word finds does not depend on how the map is built. It is an open
// hash table with linear probing over pointers to the topic nodes, which
// hold their keyword's hash: insertion and lookup take expected constant
// time whatever order the keywords arrive in (sorted keywords included), and
// nothing here recurses. The table doubles when it is three-quarters full;
// it is the one part of the store that is reallocated, and it holds only
// pointers (8 to 21 bytes a topic).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cmdline/text.h"
#include "kb/nodes.h"

namespace natter::kb {

class TopicIndex {
 public:
  // The hash that TopicNode::KeyHash holds.
  static std::uint32_t Hash(const std::uint8_t* bytes, std::size_t n);

  // The topic whose keyword equals `keyword` (of hash `hash`), or null.
  TopicNode* Find(const Text& keyword, std::uint32_t hash) const;
  // The topic with `keyword`; when there is none, the node that `make()`
  // returns is added (its KeyHash must be `hash`) and returned.
  template <typename Make>
  TopicNode* FindOrAdd(const Text& keyword, std::uint32_t hash, Make make) {
    if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
    Slot& slot = slots_[Probe(keyword, hash)];
    if (slot.node == nullptr) {
      slot.node = make();
      slot.hash = hash;
      ++count_;
    }
    return slot.node;
  }
  // Forgets every topic (the nodes themselves stay where they are).
  void Clear();

  std::size_t size() const { return count_; }
  std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    TopicNode* node = nullptr;  // null: a free slot
    std::uint32_t hash = 0;
  };
  // The slot holding `keyword`, or the free slot where it would go.
  // REQUIRES: the table has a free slot.
  std::size_t Probe(const Text& keyword, std::uint32_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // size is zero or a power of two

  std::size_t count_ = 0;
};

}  // namespace natter::kb
