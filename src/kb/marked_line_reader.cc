#include "kb/marked_line_reader.h"

#include <bit>
#include <cerrno>
#include <cstring>

namespace natter::kb {
namespace {

bool IsStop(std::uint8_t c) { return c == kCarriageReturn || c == kLineFeed || c == kCtrlZ; }

// Offset of the first line end or Ctrl-Z in [p, p + n), or n. Looks at eight
// bytes at a time: lines of a knowledge base are long enough for that to
// matter when a file has millions of them.
std::size_t FindStop(const std::uint8_t* p, std::size_t n) {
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
    if (IsStop(p[i])) return i;
  }
  return n;
}

}  // namespace

MarkedLineReader::MarkedLineReader(screen::InputFile& file, std::size_t max_text)
    : file_(file),
      max_text_(max_text < Text::kMax ? max_text : Text::kMax),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferBytes)) {}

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
  return true;
}

bool MarkedLineReader::Next(MarkedLine* line) {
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
      const std::size_t run = FindStop(at, avail);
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
