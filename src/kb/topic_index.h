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
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "base/text.h"
#include "kb/arena.h"
#include "kb/nodes.h"

namespace natter::kb {

class TopicIndex {
 public:
  // The hash that TopicNode::KeyHash holds.
  static std::uint32_t Hash(const std::uint8_t* bytes, std::size_t n);
  // The same hash, for a keyword after which at least 8 bytes may be read:
  // the last word is read whole and its bytes past the end masked off.
  static std::uint32_t HashPadded(const std::uint8_t* bytes, std::size_t n);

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

// Inline: the loader hashes and probes for every topic line.
namespace hash_steps {

// Eight bytes at a time (the last word's bytes past the end as zeros), each
// word mixed in by a multiplication, then a final mix so that the low bits
// used as the slot number depend on every byte.
inline constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
inline std::uint64_t Start(std::size_t n) { return 0x9e3779b97f4a7c15ull ^ n; }
inline std::uint64_t Mix(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * kMul;
  return h ^ (h >> 32);
}
inline std::uint32_t Finish(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}
inline std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

}  // namespace hash_steps

inline std::uint32_t TopicIndex::Hash(const std::uint8_t* bytes, std::size_t n) {
  using namespace hash_steps;
  std::uint64_t h = Start(n);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) h = Mix(h, Word(bytes + i));
  if (i < n) {
    std::uint64_t w = 0;
    for (std::size_t k = 0; i + k < n; ++k) w |= std::uint64_t{bytes[i + k]} << (8 * k);
    h = Mix(h, w);
  }
  return Finish(h);
}

inline std::uint32_t TopicIndex::HashPadded(const std::uint8_t* bytes, std::size_t n) {
  using namespace hash_steps;
  std::uint64_t h = Start(n);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) h = Mix(h, Word(bytes + i));
  if (i < n) h = Mix(h, Word(bytes + i) & (~std::uint64_t{0} >> (64 - 8 * (n - i))));
  return Finish(h);
}

inline std::size_t TopicIndex::Probe(std::span<const std::uint8_t> keyword,
                                     std::uint32_t hash) const {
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

}  // namespace natter::kb
