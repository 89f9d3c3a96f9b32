// ReadAhead: the loader's lines, cut a few lines ahead of the one being
// stored, with the keywords of the topic lines among them made early and
// their places in the topic index fetched into the cache. (LinesAheadOf is
// the same for any table of keywords that hashes and prefetches as the
// index does: lint's table of topics uses it too.)
//
// A new keyword's slot lies somewhere random in a large index; waiting for
// it line by line is a good part of a big load. The lines after the current
// one usually lie in the reader's buffer already, so they are cut there
// (exactly as the reader would cut them) kDepth lines ahead; for each topic
// line the keyword is made (spaces out, normalised: the bytes the store
// will hash), hashed, and its slot prefetched, so that it is on its way from
// memory while the lines before it are stored. The loader then takes that
// keyword and hash instead of making them again.
//
// Nothing is read from the file for this, and nothing that a load shows or
// stores depends on it: only lines the reader would read in one piece from
// its buffer are cut ahead; at anything else (the end of a buffer-full, a
// Ctrl-Z, an empty line) the lines ahead run out and the reader reads on as
// it does without reading ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/text.h"
#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/stored_text.h"
#include "kb/topic_index.h"

namespace natter::kb {

// `Table` gives HashPadded(bytes, n), the hash a keyword is looked up by;
// Prefetch(hash), which asks for its slot; and TableBytes(), its size.
template <class Table>
class LinesAheadOf {
 public:
  // Lines cut ahead: enough, at a few tens of nanoseconds a line, to cover
  // the time a slot takes to arrive from memory.
  static constexpr std::size_t kDepth = 16;
  // Below this size the topic index stays in the caches near the core and a
  // probe is quick; reading ahead would cost more than it saves.
  static constexpr std::size_t kWorthFromTableBytes = std::size_t{4} << 20;

  // A topic line's keyword made ahead: the bytes TopicKeyword gives for the
  // line's text (in a padded buffer), and their hash in the table.
  struct Keyword {
    std::uint32_t hash;
    std::uint8_t size;
    std::uint8_t bytes[Text::kMax + kTextCopyBlock];
    PaddedBytes padded() const { return PaddedBytes{{bytes, size}}; }
  };

  // Prefetches go to `table`. Reads ahead only once Switch(true).
  LinesAheadOf(MarkedLineReader& reader, const Table& table) : reader_(reader), table_(table) {}
  LinesAheadOf(const LinesAheadOf&) = delete;
  LinesAheadOf& operator=(const LinesAheadOf&) = delete;

  // True when the table has grown large enough for reading ahead to pay.
  bool Worthwhile() const { return table_.TableBytes() >= kWorthFromTableBytes; }
  // Reading ahead on or off; lines already cut are still given in turn.
  void Switch(bool on) { on_ = on; }

  // The next line, exactly as reader.Next gives it. When it is a topic line
  // with a text whose keyword was made ahead, *keyword points at it (valid
  // until the next call), else it is null.
  bool Next(MarkedLine* line, const Keyword** keyword) {
    if (on_) Fill();
    if (head_ == tail_) {
      *keyword = nullptr;
      return reader_.Next(line);
    }
    const Ahead& a = ring_[head_++ % kDepth];
    reader_.Take(a.cut, line);
    *keyword = a.is_topic ? &a.keyword : nullptr;
    return true;
  }

 private:
  struct Ahead {
    MarkedLineReader::Cut cut;
    bool is_topic;  // a topic line with a text: `keyword` is made
    Keyword keyword;
  };

  // Cuts lines until kDepth lie ahead or the next is not a usual line.
  void Fill() {
    // With nothing ahead, the reader may have read on by itself.
    if (head_ == tail_) at_ = reader_.Position();
    while (tail_ - head_ < kDepth) {
      Ahead& a = ring_[tail_ % kDepth];
      if (!reader_.CutAt(at_, &a.cut)) return;
      const std::span<const std::uint8_t> text = reader_.TextOf(a.cut);
      a.is_topic = reader_.MarkerOf(a.cut) == '>' && !text.empty();
      if (a.is_topic) {
        Keyword& k = a.keyword;
        k.size = static_cast<std::uint8_t>(MakeTopicKeyword(text, k.bytes));
        k.hash = table_.HashPadded(k.bytes, k.size);
        table_.Prefetch(k.hash);
      }
      at_ = a.cut.next;
      ++tail_;
    }
  }

  MarkedLineReader& reader_;
  const Table& table_;
  bool on_ = false;
  std::size_t at_ = 0;  // where the next line to cut ahead begins
  // Lines cut and not yet given: ring_[head_ % kDepth] up to tail_.
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  Ahead ring_[kDepth];
};

// The loader's: prefetches go to the store's topic index.
using ReadAhead = LinesAheadOf<TopicIndex>;

}  // namespace natter::kb
