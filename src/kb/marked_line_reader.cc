#include "kb/marked_line_reader.h"

#include "kb/line_stops.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace natter::kb {

// Knowledge bases have millions of lines, so the search looks at 16 bytes at
// a time (eight where the machine has no vector compare).
std::size_t FindLineStop(const std::uint8_t* p, std::size_t n) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i lf = _mm_set1_epi8(static_cast<char>(kLineFeed));
  const __m128i ctrl_z = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                      _mm_cmpeq_epi8(v, ctrl_z));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return std::min(n, i + static_cast<std::size_t>(std::countr_zero(mask)));
  }
  return n;
#else
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // A byte of (v - kOnes) & ~v & kHighs is set where v has a zero byte;
    // the lowest set one is exact, which is all that is needed.
    auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t hits = zero_bytes(w ^ (kOnes * kCarriageReturn)) |
                                 zero_bytes(w ^ (kOnes * kLineFeed)) |
                                 zero_bytes(w ^ (kOnes * kCtrlZ));
      if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  for (; i < n; ++i) {
    if (p[i] == kCarriageReturn || p[i] == kLineFeed || p[i] == kCtrlZ) return i;
  }
  return n;
#endif
}

MarkedLineReader::MarkedLineReader(screen::InputFile& file, std::size_t max_text)
    : file_(file),
      max_text_(max_text < Text::kMax ? max_text : Text::kMax),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferBytes + kPadding)),
      // (Marked by every fill before anything reads them.)
      stops_(std::make_unique_for_overwrite<std::uint64_t[]>(kStopWords)) {
  std::memset(buffer_.get() + kBufferBytes, 0, kPadding);
  std::memset(scratch_, 0, sizeof scratch_);
}

void MarkedLineReader::MarkStops() {
  const std::uint8_t* b = buffer_.get();
  const std::size_t words = (len_ + 63) / 64;
  // The buffer holds whole 64-byte groups (kBufferBytes is a multiple of
  // 64), so the last group may be read whole; its bytes past len_ are
  // marked below anyway.
  static_assert(kBufferBytes % 64 == 0);
  MarkLineStops(b, words, stops_.get());
  // Every place from len_ on counts as marked, up to the word after the
  // one len_ lies in, which NextStop may look at.
  const std::size_t last = len_ / 64;
  if (len_ % 64 != 0) {
    stops_[last] |= ~std::uint64_t{0} << (len_ % 64);
  } else {
    stops_[last] = ~std::uint64_t{0};
  }
  stops_[last + 1] = ~std::uint64_t{0};
}

bool MarkedLineReader::Fill() {
  if (pos_ < len_) return true;
  if (ended_) return false;
  int error = 0;
  const long r = file_.Read(buffer_.get(), kBufferBytes, &error);
  pos_ = 0;
  len_ = 0;
  if (r <= 0) {
    if (r < 0) error_ = error != 0 ? error : EIO;
    ended_ = true;
    return false;
  }
  len_ = static_cast<std::size_t>(r);
  MarkStops();
  return true;
}

bool MarkedLineReader::NextInGeneral(MarkedLine* line) {
  if (!Fill()) return false;
  const std::uint8_t marker = buffer_[pos_];
  if (marker == kCtrlZ) {
    ended_ = true;
    len_ = pos_;
    return false;
  }
  ++pos_;
  line->number = ++number_;
  line->marker = marker;
  line->full_length = 0;
  line->empty_line = marker == kCarriageReturn || marker == kLineFeed;
  line->bytes = {};

  std::uint8_t stop = marker;
  if (!line->empty_line) {
    // The text is seen in place while it lies in one buffer-full; a text
    // that runs across refills is gathered in scratch_.
    bool gathered = false;
    std::size_t kept = 0;
    for (;;) {
      if (!Fill()) {
        if (failed()) return false;
        line->end = LineEnd::kEndOfData;
        return true;
      }
      const std::uint8_t* at = buffer_.get() + pos_;
      const std::size_t avail = len_ - pos_;
      const std::size_t run = FindLineStop(at, avail);
      const std::size_t take = std::min(run, max_text_ - kept);
      if (!gathered && run < avail) {
        line->bytes = {at, take};
      } else {
        if (!gathered) gathered = true;
        std::memcpy(scratch_ + kept, at, take);
        kept += take;
        line->bytes = {scratch_, kept};
      }
      line->full_length += run;
      pos_ += run;
      if (run < avail) break;
    }
    stop = buffer_[pos_++];
  }

  if (stop == kCtrlZ) {
    ended_ = true;
    len_ = pos_;
    line->end = LineEnd::kCtrlZ;
    return true;
  }
  if (stop == kLineFeed) {
    line->end = LineEnd::kLf;
    return true;
  }
  // Looking for a line feed after the carriage return may refill the
  // buffer, which holds the text: keep a copy first.
  if (pos_ == len_ && !line->bytes.empty() && line->bytes.data() != scratch_) {
    std::memcpy(scratch_, line->bytes.data(), line->bytes.size());
    line->bytes = {scratch_, line->bytes.size()};
  }
  if (Fill() && buffer_[pos_] == kLineFeed) {
    ++pos_;
    line->end = LineEnd::kCrLf;
  } else {
    line->end = LineEnd::kCr;
  }
  return true;
}

}  // namespace natter::kb
