#include "kb/marked_line_reader.h"

#include "kb/line_stops.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace natter::kb {

MarkedLineReader::MarkedLineReader(platform::InputFile& file, std::size_t max_text)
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
      const std::size_t run = NextStop(pos_) - pos_;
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
