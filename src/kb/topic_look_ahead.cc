#include "kb/topic_look_ahead.h"

#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/topic_index.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace natter::kb {

void TopicLookAhead::Scan(const MarkedLineReader& reader, const std::uint8_t* begin,
                          std::size_t n) {
  const std::uint8_t* end = begin + n;
  const std::uint8_t* limit = n > kDistance ? begin + kDistance : end;
  // A ">" begins a topic line where a line end comes before it; `begin`
  // itself is where the next line starts.
  auto is_marker = [begin](const std::uint8_t* m) {
    return m == begin || m[-1] == kLineFeed || m[-1] == kCarriageReturn;
  };
  const std::uint8_t* at = scanned_;
#if defined(__SSE2__)
  // ">" is rare in texts, so the bytes are searched for it alone, 16 at a
  // time (reading up to 15 bytes past `limit`, which the caller allows).
  const __m128i topic = _mm_set1_epi8('>');
  auto hits_at = [topic](const std::uint8_t* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return _mm_cmpeq_epi8(v, topic);
  };
  for (; at < limit; at += 16) {
    // Most stretches of 64 bytes hold no ">" at all: one test for them.
    while (limit - at >= 64) {
      const __m128i any = _mm_or_si128(_mm_or_si128(hits_at(at), hits_at(at + 16)),
                                       _mm_or_si128(hits_at(at + 32), hits_at(at + 48)));
      if (_mm_movemask_epi8(any) != 0) break;
      at += 64;
    }
    if (at >= limit) break;
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(hits_at(at)));
    if (hits == 0) continue;
    const std::size_t left = static_cast<std::size_t>(limit - at);
    if (left < 16) hits &= (1u << left) - 1;
    for (; hits != 0; hits &= hits - 1) {
      const std::uint8_t* m = at + __builtin_ctz(hits);
      if (is_marker(m) && !Make(reader, m, end)) {
        scanned_ = m;
        return;
      }
    }
  }
#else
  for (; at < limit; ++at) {
    if (*at == '>' && is_marker(at) && !Make(reader, at, end)) {
      scanned_ = at;
      return;
    }
  }
#endif
  scanned_ = limit;
}

bool TopicLookAhead::Make(const MarkedLineReader& reader, const std::uint8_t* marker,
                          const std::uint8_t* end) {
  const std::uint8_t* text = marker + 1;
  const std::size_t avail = static_cast<std::size_t>(end - text);
  const std::size_t run = reader.RunFrom(text);
  // A text that runs to the end of the data is not seen in place by the
  // reader: nothing to make.
  if (run == avail) return true;
  if (tail_ - head_ == kRing) return false;
  Keyword& k = ring_[tail_ % kRing];
  const std::size_t take = run < kMaxKbText ? run : kMaxKbText;
  k.text = text;
  k.size = static_cast<std::uint8_t>(MakeTopicKeyword({text, take}, k.bytes));
  k.hash = TopicIndex::HashPadded(k.bytes, k.size);
  ++tail_;
  store_.PrefetchTopic(k.hash);
  return true;
}

}  // namespace natter::kb
