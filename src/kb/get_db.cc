#include "kb/get_db.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "kb/marked_line_reader.h"
#include "kb/marker_rules.h"
#include "kb/read_ahead.h"
#include "lettering/glyph_code.h"
#include "platform/fatal.h"
#include "screen/video_mem.h"

namespace natter::kb {
namespace {

Text Decimal(std::uint64_t n) {
  char digits[24] = {};
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  return Text(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// (The line's facts by value: the loader's line never has its address
// taken, so that its fields stay in registers.)
Text MarkerMessage(std::uint8_t marker, bool empty_line, std::uint64_t number,
                   const Text& file_name) {
  Text m("GetDB: incorrect using \"");
  if (!empty_line) m.Append(marker);
  m += Text("\" in ");
  m += file_name;
  m += Text(" line: ");
  m += Decimal(number);
  return m;
}

// The last three decimal digits of every number below 1000.
constexpr std::array<std::array<char, 3>, 1000> MakeLowDigits() {
  std::array<std::array<char, 3>, 1000> t{};
  for (int i = 0; i < 1000; ++i) {
    t[i] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
            static_cast<char>('0' + i % 10)};
  }
  return t;
}
constexpr std::array<std::array<char, 3>, 1000> kLowDigits = MakeLowDigits();

// The figure after the heading: the free budget, right-aligned in at least
// seven places, then " byte", its first character one cell after the cursor
// that the heading left. After every line the cells hold what writing the
// whole figure there (WriteAt) would leave. Nothing else writes to them
// during a load, so only cells that may change are written: nothing when the
// budget did not move (comments and empty texts take nothing), the last
// three digits while the thousands stay, and otherwise the digits that
// differ from the number shown. A shorter figure leaves the cells after it
// as they were, as WriteAt does.
class Progress {
 public:
  Progress(platform::Platform& p, int col, int row)
      : p_(p), first_cell_(screen::VideoMem::CellNumber(col + 1, row)) {}

  void Show() {
    const std::size_t free_bytes = p_.Memory().TotalFree();
    if (free_bytes != free_shown_ || digits_ == 0) {
      // Most lines take fewer bytes than the last three digits hold.
      const std::size_t low = free_bytes - thousands_;
      if (low < 1000 && low_cells_on_screen_) [[likely]] {
        ShowLowDigits(low);
      } else {
        ShowChanged(free_bytes);
      }
      free_shown_ = free_bytes;
    }
    p_.Refresh();
  }

 private:
  static constexpr std::size_t kMaxDigits = 20;

  // WriteAt's clipping: cells before the screen or after its end are left
  // out.
  void Put(std::size_t i, char c) {
    const int cell = first_cell_ + static_cast<int>(i);
    if (cell >= 0 && cell < screen::kCellCount) {
      p_.Video().SetChar(cell, static_cast<std::uint8_t>(c));
    }
  }

  std::size_t Format(std::size_t free_bytes, char (&digits)[kMaxDigits]) {
    const auto r = std::to_chars(digits, digits + kMaxDigits, free_bytes);
    const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
    // Below 1000 there are no thousands to keep: the fast way stays off
    // (low stays out of range) until the figure has four digits.
    thousands_ = n >= 4 ? free_bytes - free_bytes % 1000 : ~std::size_t{0} - 1000;
    low_cell_ = first_cell_ + static_cast<int>(pad_for(n) + n - 3);
    low_cells_on_screen_ = n >= 4 && low_cell_ >= 0 && low_cell_ + 3 <= screen::kCellCount;
    return n;
  }
  static std::size_t pad_for(std::size_t digits) { return digits < 7 ? 7 - digits : 0; }

  // Also where only the last three digits change but not all their cells
  // are on the screen: the digits that differ go through Put's clipping.
  void ShowChanged(std::size_t free_bytes) {
    if (digits_ == 0) {
      ShowWhole(free_bytes);
    } else if (low_cells_on_screen_ && free_bytes < thousands_ && thousands_ - free_bytes <= 1000) {
      ShowOneThousandLess(free_bytes);
    } else {
      ShowChangedDigits(free_bytes);
    }
  }

  // The usual change of the thousands during a load: one less (no line
  // takes more than a thousand bytes). The digits before the last three
  // count down with a borrow, and only those that change are written.
  // REQUIRES: the number has at least four digits, their low cells are on
  // the screen, free_bytes lies in the thousand below thousands_.
  void ShowOneThousandLess(std::size_t free_bytes) {
    std::size_t i = digits_ - 4;
    while (number_[i] == '0') {
      number_[i] = '9';
      Put(pad_ + i, '9');
      --i;  // a nonzero digit lies before: the number is at least 1000
    }
    --number_[i];
    if (i == 0 && number_[0] == '0') {
      ShowWhole(free_bytes);  // one digit fewer
      return;
    }
    Put(pad_ + i, number_[i]);
    thousands_ -= 1000;
    ShowLowDigits(free_bytes - thousands_);
  }

  void ShowWhole(std::size_t free_bytes) {
    low_ = kNoLow;
    digits_ = Format(free_bytes, number_);
    pad_ = pad_for(digits_);
    std::size_t at = 0;
    for (; at < pad_; ++at) Put(at, ' ');
    for (std::size_t i = 0; i < digits_; ++i) Put(at++, number_[i]);
    for (char c : std::string_view(" byte")) Put(at++, c);
    free_shown_ = free_bytes;
  }

  // REQUIRES: the number has at least four digits, keeps all but its last
  // three, and their cells are on the screen. (number_ gets the digits only
  // when it is next compared: LowDigitsInNumber.)
  void ShowLowDigits(std::size_t low) {
    low_ = low;
    const auto* digits = reinterpret_cast<const std::uint8_t*>(kLowDigits[low].data());
    p_.Video().SetChars<3>(low_cell_, digits);
  }
  void LowDigitsInNumber() {
    if (low_ != kNoLow) std::memcpy(number_ + digits_ - 3, kLowDigits[low_].data(), 3);
    low_ = kNoLow;
  }

  void ShowChangedDigits(std::size_t free_bytes) {
    LowDigitsInNumber();
    char now[kMaxDigits];
    const std::size_t n = Format(free_bytes, now);
    if (n != digits_) {
      ShowWhole(free_bytes);
      return;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (now[i] == number_[i]) continue;
      number_[i] = now[i];
      Put(pad_ + i, now[i]);
    }
  }

  platform::Platform& p_;
  int first_cell_;
  // The number shown: its decimal digits (none before the first Show), the
  // spaces before them, its value, and that value without its last three
  // digits.
  char number_[kMaxDigits] = {};
  std::size_t digits_ = 0;
  std::size_t pad_ = 0;
  std::size_t free_shown_ = 0;
  std::size_t thousands_ = 0;
  // The cell of the last three digits, and whether all three are on the
  // screen (and the number has that many digits).
  int low_cell_ = 0;
  bool low_cells_on_screen_ = false;
  // The last three digits shown since number_ last had them, or kNoLow.
  static constexpr std::size_t kNoLow = 1000;
  std::size_t low_ = kNoLow;
};

// As DeleteChars and then NormalizeWord would leave a copy, but in one pass
// and without a Text in between.
inline std::size_t MakeKeyword(std::span<const std::uint8_t> bytes, std::uint8_t* out) {
  const std::size_t size = bytes.size() <= Text::kMax ? bytes.size() : 0;
  // The usual keyword is one word: its bytes are mapped with no test
  // between them (the output cannot overflow, the reader cuts texts to
  // 255), and only if a space was among them is it taken out.
  bool spaces = false;
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = lettering::NormTable[bytes[i]];
    spaces |= bytes[i] == ' ';
  }
  if (!spaces && size == bytes.size()) return size;
  std::size_t n = 0;
  for (std::uint8_t b : bytes) {
    if (n == Text::kMax) break;
    out[n] = lettering::NormTable[b];
    n += b != ' ' ? 1 : 0;
  }
  return n;
}

}  // namespace

Text TopicKeyword(const Text& text) { return TopicKeyword(std::span(text.data(), text.size())); }

Text TopicKeyword(std::span<const std::uint8_t> bytes) {
  std::uint8_t key[Text::kMax];
  return Text::FromBytes(key, MakeTopicKeyword(bytes, key));
}

std::size_t MakeTopicKeyword(std::span<const std::uint8_t> bytes, std::uint8_t* out) {
  return MakeKeyword(bytes, out);
}

void GetDB(platform::Platform& p, const Text& file_name, TopicStore& store) {
  GetDB(p, file_name, file_name.str(), store);
}

void GetDB(platform::Platform& p, const Text& file_name, const std::string& path,
           TopicStore& store) {
  int error = 0;
  std::unique_ptr<platform::InputFile> file = p.OpenInput(path, &error);
  if (p.Memory().TotalFree() < kMinFreeToLoad) {
    platform::TalkError(p, Text("GetDB: max available memory blaock = ") +
                          Decimal(p.Memory().LargestFree()));
  }
  if (file == nullptr && error == platform::kNotRegularFile) {
    // Found, but a device or a FIFO would be read forever or wait for a
    // writer: the message says so after its usual text.
    platform::FatalExit(p, Text("File not found (") + file_name + Text(": not a regular file)"));
  }
  if (file == nullptr) platform::FatalExit(p, "File not found");

  screen::Console& con = p.Con();
  con.WriteLn();
  con.Write("Loading (");
  con.Write(file_name);
  con.Write(") ---------- Available Memory :");
  // In screen cells, whatever window the console writes in.
  Progress progress(p, con.Window().x1 + con.WhereX() - 1, con.Window().y1 + con.WhereY() - 1);

  MarkerRules rules;
  TopicNode* current = nullptr;
  MarkedLineReader reader(*file, kMaxKbText);
  ReadAhead lines(reader, store.TopicTree());
  MarkedLine line;
  const ReadAhead::Keyword* made = nullptr;
  std::uint8_t keyword[Text::kMax + kTextCopyBlock];  // padded: see PaddedBytes
  // Only topic lines make the index grow: whether reading ahead pays is
  // asked again after each of them.
  lines.Switch(lines.Worthwhile());
  while (lines.Next(&line, &made)) {
    const MarkerKind kind = KindOfMarker(line.marker);
    if (!rules.Step(kind, line.text_empty())) [[unlikely]] {
      platform::TalkError(p, MarkerMessage(line.marker, line.empty_line, line.number, file_name));
    }
    if (!line.text_empty()) {
      switch (kind) {
        case MarkerKind::kTopic:
          if (made != nullptr) {
            current = store.InsertTopic(made->padded(), made->hash);
          } else {
            const std::span<const std::uint8_t> key(keyword, MakeKeyword(line.bytes, keyword));
            current =
                store.InsertTopic(PaddedBytes{key}, store.TopicTree().HashPadded(key.data(), key.size()));
            lines.Switch(lines.Worthwhile());
          }
          break;
        // The rules admit ":" only once this file opened a topic. A line's
        // text may be read past its end (see MarkedLine::bytes).
        case MarkerKind::kReply:
          store.AppendResponce(PaddedBytes{line.bytes}, current);
          break;
        case MarkerKind::kDefault:
          store.AppendResponce(PaddedBytes{line.bytes}, Pool::kDefault);
          break;
        case MarkerKind::kRepeat:
          store.AppendResponce(PaddedBytes{line.bytes}, Pool::kRepeat);
          break;
        case MarkerKind::kSingleWord:
          store.AppendResponce(PaddedBytes{line.bytes}, Pool::kSingleWord);
          break;
        case MarkerKind::kComment:
        case MarkerKind::kInvalid: break;
      }
    }
    progress.Show();
  }
  // A file that opened but cannot be read to its end is as good as missing.
  if (reader.failed()) platform::FatalExit(p, "File not found");
}

}  // namespace natter::kb
