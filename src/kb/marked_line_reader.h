// MarkedLineReader: the line reading that setup files and knowledge bases
// share.
//
// Both files are lines of one marker character followed by a text. A line
// ends at a carriage return, at a carriage return and the line feed right
// after it, or at a lone line feed, so files saved with DOS or Unix line ends
// read alike and line numbers match what an editor shows. A Ctrl-Z byte ends
// the file wherever it stands (the text before it on its line still counts);
// so does the end of the data, and the last line needs no line end.
//
// An empty line is a line of its own: its "marker" is the line end byte
// itself (carriage return or line feed) and its text is empty. Only the first
// `max_text` bytes of a text are kept; the rest of the line is skipped.
// Every other byte, NUL and 80h-FFh included, is taken as it is.
//
// The file is read through one buffer of 64 KiB; no system call per byte.
// When the buffer is filled, the places of its line ends and Ctrl-Z bytes
// are marked in a bitmap, so that the usual line (whole in the buffer, with
// a line end after it) is cut with a few instructions and no search.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/text.h"
#include "kb/stored_text.h"
#include "platform/files.h"

namespace natter::kb {

inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kCtrlZ = 0x1A;

// See MarkedLine::bytes: a line's text can be given to the store as
// PaddedBytes.
inline constexpr std::size_t kReadableAfterText = kTextCopyBlock;

// How a line ended.
enum class LineEnd : std::uint8_t {
  kCrLf,       // carriage return and line feed
  kCr,         // carriage return alone
  kLf,         // line feed alone
  kCtrlZ,      // a Ctrl-Z byte, which also ends the file
  kEndOfData,  // the file's data ran out
};

struct MarkedLine {
  std::uint64_t number = 0;  // 1 for the first line of the file
  // The line's first byte; for an empty line the line end byte (0Dh or 0Ah).
  std::uint8_t marker = 0;
  bool empty_line = false;   // the line had nothing before its line end
  // The bytes after the marker, cut to max_text. They stay valid until the
  // reader reads the next line. At least kReadableAfterText bytes from
  // bytes.data() and from their end may be read whatever the text's length
  // (their values past the text are of no use), so that the text can be
  // given to the store as PaddedBytes.
  std::span<const std::uint8_t> bytes;
  std::size_t full_length = 0;  // how many bytes followed the marker, uncut
  LineEnd end = LineEnd::kEndOfData;

  Text text() const { return Text::FromBytes(bytes.data(), bytes.size()); }
  bool text_empty() const { return bytes.empty(); }
};

class MarkedLineReader {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

  // REQUIRES: max_text <= Text::kMax; `file` outlives the reader.
  MarkedLineReader(platform::InputFile& file, std::size_t max_text);
  MarkedLineReader(const MarkedLineReader&) = delete;
  MarkedLineReader& operator=(const MarkedLineReader&) = delete;

  // A usual line found in the buffer: a marker that is not itself a line
  // end, and a text whose line end (not a Ctrl-Z) lies in the buffer with
  // at least one byte after it, so that a carriage return's line feed is
  // seen too. Offsets are into the buffer.
  struct Cut {
    std::uint32_t marker_at;  // the marker; the text follows it
    std::uint32_t run;        // the text's length, uncut
    std::uint32_t next;       // where the following line begins
    LineEnd end;
  };

  // Reads the next line into *line. False when the file has ended (Ctrl-Z or
  // the end of the data) or a read failed; failed() tells which.
  bool Next(MarkedLine* line) {
    Cut cut;
    if (CutAt(pos_, &cut)) [[likely]] {
      Take(cut, line);
      return true;
    }
    // Anything but a usual line, and every refill. (Through a line of its
    // own, so that the caller's line never has its address taken and can
    // stay in registers.)
    MarkedLine general;
    const bool more = NextInGeneral(&general);
    *line = general;
    return more;
  }

  // For reading ahead: the usual line that begins at offset `at` of the
  // buffer, as Next would read it there; false where Next would not find a
  // usual line (then nothing after `at` is cut either).
  bool CutAt(std::size_t at, Cut* cut) const {
    if (at + 1 < len_ && !IsStop(at)) [[likely]] {
      const std::size_t text = at + 1;
      const std::size_t stop = NextStop(text);
      if (stop + 1 < len_) [[likely]] {
        const std::uint8_t* buffer = buffer_.get();
        const std::uint8_t s = buffer[stop];
        if (s != kCtrlZ) [[likely]] {
          const bool cr_lf = s == kCarriageReturn && buffer[stop + 1] == kLineFeed;
          cut->marker_at = static_cast<std::uint32_t>(at);
          cut->run = static_cast<std::uint32_t>(stop - text);
          cut->next = static_cast<std::uint32_t>(stop + 1 + (cr_lf ? 1 : 0));
          cut->end = s == kLineFeed ? LineEnd::kLf : cr_lf ? LineEnd::kCrLf : LineEnd::kCr;
          return true;
        }
      }
    }
    return false;
  }
  // Where the next line begins in the buffer.
  std::size_t Position() const { return pos_; }
  // The marker and text of a line cut in the buffer.
  std::uint8_t MarkerOf(const Cut& cut) const { return buffer_[cut.marker_at]; }
  std::span<const std::uint8_t> TextOf(const Cut& cut) const {
    return {buffer_.get() + cut.marker_at + 1, cut.run < max_text_ ? cut.run : max_text_};
  }
  // Reads the line `cut`, which must begin at Position(), as Next would.
  void Take(const Cut& cut, MarkedLine* line) {
    line->number = ++number_;
    line->marker = MarkerOf(cut);
    line->empty_line = false;
    line->full_length = cut.run;
    line->bytes = TextOf(cut);
    line->end = cut.end;
    pos_ = cut.next;
  }

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  // Bytes after the buffer's data that a text copy may read (see
  // MarkedLine::bytes).
  static constexpr std::size_t kPadding = kReadableAfterText;
  static constexpr std::size_t kStopWords = kBufferBytes / 64 + 2;

  // True with at least one byte buffered; false at the end of the data.
  bool Fill();
  // Next, for every line: any line end, texts across refills, Ctrl-Z, the
  // end of the data.
  bool NextInGeneral(MarkedLine* line);
  // Marks the line ends and Ctrl-Z bytes of the buffer's data in stops_;
  // every place from len_ on counts as marked.
  void MarkStops();
  // True when the byte at `at` (< len_) is a carriage return, line feed or
  // Ctrl-Z.
  bool IsStop(std::size_t at) const { return (stops_[at / 64] >> (at % 64)) & 1; }
  // The first place at or after `from` (<= len_) that holds a carriage
  // return, line feed or Ctrl-Z, or len_ if none does before the data ends.
  std::size_t NextStop(std::size_t from) const {
    std::size_t word = from / 64;
    const unsigned shift = from % 64;
    // The 64 places from `from` on, from two words; the second is shifted
    // in two steps so that a shift of 64 (from at a word's start) gives 0.
    const std::uint64_t ahead = (stops_[word] >> shift) | ((stops_[word + 1] << 1) << (63 - shift));
    if (ahead != 0) [[likely]] {
      return from + static_cast<std::size_t>(std::countr_zero(ahead));
    }
    // The places of word + 1 before `shift` were in `ahead`: none is marked.
    for (++word;; ++word) {
      if (stops_[word] != 0) {
        return 64 * word + static_cast<std::size_t>(std::countr_zero(stops_[word]));
      }
    }
  }

  platform::InputFile& file_;
  std::size_t max_text_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  // Bit i % 64 of word i / 64: the byte at i stops a text (or lies at or
  // past len_).
  std::unique_ptr<std::uint64_t[]> stops_;
  // A text that does not lie whole in the buffer is gathered here (with
  // room to read past it, see MarkedLine::bytes).
  std::uint8_t scratch_[Text::kMax + kReadableAfterText];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::uint64_t number_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace natter::kb
