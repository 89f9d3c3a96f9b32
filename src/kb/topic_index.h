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
//
// A knowledge base may come from anyone, so its keywords may be chosen to
// collide. The hash is SipHash-1-3 under a key drawn from the seed the
// platform gives (the system's random source), so nobody can tell which
// keywords collide in a run. A slot's place is the hash scrambled by a salt;
// should an insertion still probe further than a few hundred slots (bad
// luck, or keywords built against a known seed), the salt changes and the
// table is rebuilt from the hashes it holds, so that no probe sequence stays
// long. Nothing that a lookup returns depends on the seed or the salt.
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
  // The index hashes under a key made from `seed`.
  explicit TopicIndex(std::uint64_t seed = 0);

  // The hash that TopicNode::KeyHash holds.
  std::uint32_t Hash(const std::uint8_t* bytes, std::size_t n) const;
  // The same hash, for a keyword after which at least 8 bytes may be read:
  // the last word is read whole and its bytes past the end masked off.
  std::uint32_t HashPadded(const std::uint8_t* bytes, std::size_t n) const;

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
    const std::size_t at = Probe(keyword, hash);
    Slot& slot = slots()[at];
    if (slot.number != 0) return nodes_[slot.number - 1];
    nodes_.push_back(make());
    slot.hash = hash;
    slot.number = static_cast<std::uint32_t>(nodes_.size());
    if (((at - Home(hash)) & (capacity_ - 1)) > probe_limit_) [[unlikely]] Resalt();
    return nodes_.back();
  }
  // Asks for the slot where a probe for `hash` begins to be brought into
  // the cache, as the next FindOrAdd of that keyword will need it; changes
  // nothing that any lookup sees.
  void Prefetch(std::uint32_t hash) const {
    if (capacity_ != 0) __builtin_prefetch(&slots()[Home(hash)], 1, 3);
  }
  // Forgets every topic (the nodes themselves stay where they are).
  void Clear();

  std::size_t size() const { return nodes_.size(); }
  // Bytes of the hash table alone.
  std::size_t TableBytes() const { return capacity_ * sizeof(Slot); }
  std::size_t MemoryBytes() const {
    return table_.size() + nodes_.capacity() * sizeof(TopicNode*);
  }
  // For tests and benchmarks: the slot where a probe for `hash` begins
  // (REQUIRES: the table exists), the farthest any topic lies from there,
  // the most that an insertion may probe before the salt changes, and how
  // often it changed.
  std::size_t Home(std::uint32_t hash) const {
    // (The shift from capacity_ itself: a member of its own would be read
    // again after every store to a slot, which might alias it.)
    return static_cast<std::uint32_t>((hash ^ salt_) * 0x9e3779b1u) >>
           (32 - std::countr_zero(capacity_));
  }
  std::size_t LongestProbe() const;
  std::size_t ProbeLimit() const { return probe_limit_; }
  unsigned Resalts() const { return resalts_; }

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
  // A new salt, and the table rebuilt under it (at the same size).
  void Resalt();
  // Builds a table of `capacity` slots from the used slots of `old`.
  void Rebuild(const Slot* old, std::size_t old_capacity, std::size_t capacity);

  std::uint64_t key0_ = 0, key1_ = 0;  // SipHash key
  std::uint64_t salt_state_ = 0;       // where the next salt comes from
  std::uint32_t salt_ = 0;
  std::size_t probe_limit_ = 0;
  unsigned resalts_ = 0;
  unsigned resalts_at_size_ = 0;       // since the table last grew
  SystemBlock table_;         // capacity_ Slots, zeroed: all free
  std::size_t capacity_ = 0;  // zero or a power of two
  std::vector<TopicNode*> nodes_;  // in the order the topics came
};

// Inline: the loader hashes and probes for every topic line.
namespace hash_steps {

// SipHash-1-3: eight bytes at a time (the last word's bytes past the end as
// zeros, the length in its top byte), one round a word, three to finish.
inline std::uint64_t Rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
struct Sip {
  std::uint64_t v0, v1, v2, v3;
  Sip(std::uint64_t k0, std::uint64_t k1)
      : v0(k0 ^ 0x736f6d6570736575ull),
        v1(k1 ^ 0x646f72616e646f6dull),
        v2(k0 ^ 0x6c7967656e657261ull),
        v3(k1 ^ 0x7465646279746573ull) {}
  void Round() {
    v0 += v1; v1 = Rotl(v1, 13); v1 ^= v0; v0 = Rotl(v0, 32);
    v2 += v3; v3 = Rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = Rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = Rotl(v1, 17); v1 ^= v2; v2 = Rotl(v2, 32);
  }
  void Word(std::uint64_t m) {
    v3 ^= m;
    Round();
    v0 ^= m;
  }
  std::uint32_t Finish() {
    v2 ^= 0xff;
    Round();
    Round();
    Round();
    const std::uint64_t h = v0 ^ v1 ^ v2 ^ v3;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
};
inline std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The next word of a SplitMix64 sequence: how a key is drawn from a seed.
inline std::uint64_t NextWord(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// SipHash-1-3 of `n` bytes under the key (k0, k1).
inline std::uint32_t SipHash13(std::uint64_t k0, std::uint64_t k1, const std::uint8_t* bytes,
                               std::size_t n) {
  Sip sip(k0, k1);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) sip.Word(Word(bytes + i));
  std::uint64_t w = std::uint64_t{n & 0xff} << 56;
  for (std::size_t k = 0; i + k < n; ++k) w |= std::uint64_t{bytes[i + k]} << (8 * k);
  sip.Word(w);
  return sip.Finish();
}

}  // namespace hash_steps

inline std::uint32_t TopicIndex::Hash(const std::uint8_t* bytes, std::size_t n) const {
  return hash_steps::SipHash13(key0_, key1_, bytes, n);
}

inline std::uint32_t TopicIndex::HashPadded(const std::uint8_t* bytes, std::size_t n) const {
  using namespace hash_steps;
  Sip sip(key0_, key1_);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) sip.Word(hash_steps::Word(bytes + i));
  std::uint64_t w = std::uint64_t{n & 0xff} << 56;
  if (i < n) w |= hash_steps::Word(bytes + i) & (~std::uint64_t{0} >> (64 - 8 * (n - i)));
  sip.Word(w);
  return sip.Finish();
}

inline std::size_t TopicIndex::Probe(std::span<const std::uint8_t> keyword,
                                     std::uint32_t hash) const {
  const std::size_t mask = capacity_ - 1;
  const Slot* s = slots();
  for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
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
