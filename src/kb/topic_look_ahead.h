// TopicLookAhead: makes the keywords of the topic lines that lie ahead in
// the reader's buffer, and has their places in the topic index fetched into
// the cache before the loader reaches them.
//
// A new keyword's slot lies somewhere random in a large table; waiting for
// it line by line is a good part of a big load. The bytes after the current
// line are already in memory, so the keywords of the next topic lines can be
// made (spaces out, normalised: the bytes the store will hash) while earlier
// lines are still being stored, and the loader takes each keyword and its
// hash from here instead of making them again. Nothing is read from the
// file for this, and nothing that a load shows or stores depends on it: a
// topic line that was not seen ahead (the first lines of a buffer-full, a
// line that runs past the buffer's data) has its keyword made as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "cmdline/text.h"
#include "kb/marked_line_reader.h"
#include "kb/topic_store.h"

namespace natter::kb {

class TopicLookAhead {
 public:
  // How far ahead of the current line keywords are made, in bytes: several
  // topics of a typical knowledge base, enough to cover the time a slot
  // takes to arrive from memory.
  static constexpr std::size_t kDistance = 1024;
  // Below this size the topic index stays in the caches near the core and a
  // probe is quick; looking ahead would cost more than it saves.
  static constexpr std::size_t kWorthFromTableBytes = std::size_t{4} << 20;

  // A keyword made ahead: the bytes TopicKeyword gives for the line's text,
  // and their TopicIndex::Hash.
  struct Keyword {
    const std::uint8_t* text;  // where the line's text lies in the buffer
    std::uint32_t hash;
    std::uint8_t size;
    std::uint8_t bytes[Text::kMax + kTextCopyBlock];  // padded: see PaddedBytes
    std::span<const std::uint8_t> view() const { return {bytes, size}; }
  };

  // Prefetches go to `store`'s index.
  explicit TopicLookAhead(const TopicStore& store) : store_(store) {}

  // True when the store's index has grown large enough for looking ahead
  // to pay; until then Advance need not be called.
  bool Worthwhile() const { return store_.TopicTree().TableBytes() >= kWorthFromTableBytes; }
  TopicLookAhead(const TopicLookAhead&) = delete;
  TopicLookAhead& operator=(const TopicLookAhead&) = delete;

  // Called after each line with the reader that read it. Makes the
  // keywords of the topic lines whose marker lies within the next kDistance
  // bytes of its Unread() and that were not seen before; it looks again
  // only once half of that distance has been passed, so that most lines
  // cost a comparison.
  void Advance(const MarkedLineReader& reader) {
    const std::span<const std::uint8_t> unread = reader.Unread();
    const std::uint8_t* begin = unread.data();
    const std::uint64_t fills = reader.fills();
    if (fills != fills_ || scanned_ < begin) {
      // A new buffer-full (or a line longer than the distance): start again.
      fills_ = fills;
      scanned_ = begin;
      head_ = tail_ = 0;
    } else if (static_cast<std::size_t>(scanned_ - begin) >= kDistance / 2) {
      return;
    }
    Scan(reader, begin, unread.size());
  }

  // The keyword of the topic line whose text (as the reader gave it) starts
  // at `text`, if it was made ahead from the same buffer-full (`fills`, the
  // reader's fills()); null otherwise. Keywords of lines before `text` are
  // forgotten. REQUIRES: `text` belongs to the line read last.
  const Keyword* Take(const std::uint8_t* text, std::uint64_t fills) {
    if (fills != fills_) return nullptr;
    while (head_ != tail_) {
      const Keyword& k = ring_[head_ % kRing];
      // (`text` may lie outside the buffer, when the reader gathered it.)
      if (reinterpret_cast<std::uintptr_t>(k.text) > reinterpret_cast<std::uintptr_t>(text)) {
        return nullptr;
      }
      ++head_;
      if (k.text == text) return &k;
    }
    return nullptr;
  }

 private:
  // Room for the topic lines of kDistance bytes of a usual file; where
  // lines are shorter, the scan stops when the ring is full and goes on
  // later.
  static constexpr std::size_t kRing = 16;

  // Makes the keywords of the topic lines between scanned_ and kDistance
  // past `begin`.
  void Scan(const MarkedLineReader& reader, const std::uint8_t* begin, std::size_t n);
  // The topic line whose marker is at `marker`, if its text ends in the
  // data before `end`. False when the ring is full.
  bool Make(const MarkedLineReader& reader, const std::uint8_t* marker, const std::uint8_t* end);

  const TopicStore& store_;
  const std::uint8_t* scanned_ = nullptr;  // looked at up to here
  std::uint64_t fills_ = 0;
  // Keywords made and not yet taken: ring_[head_ % kRing] up to tail_.
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  Keyword ring_[kRing];
};

}  // namespace natter::kb
