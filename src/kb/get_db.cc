#include "kb/get_db.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/fatal.h"
#include "kb/marked_line_reader.h"
#include "kb/marker_rules.h"
#include "kb/normalize.h"
#include "screen/windows.h"

namespace natter::kb {
namespace {

Text Decimal(std::uint64_t n) {
  char digits[24] = {};
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  return Text(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// Writes the free budget, right-aligned in at least seven places, then
// " byte", into `out`; returns its length.
std::size_t FormatFigure(std::size_t free_bytes, char (&out)[40]) {
  char digits[24] = {};
  const auto r = std::to_chars(digits, digits + sizeof digits, free_bytes);
  const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
  const std::size_t pad = n < 7 ? 7 - n : 0;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, digits, n);
  std::memcpy(out + pad + n, " byte", 5);
  return pad + n + 5;
}

Text MarkerMessage(const MarkedLine& line, const Text& file_name) {
  Text m("GetDB: incorrect using \"");
  if (!line.empty_line) m.Append(line.marker);
  m += Text("\" in ");
  m += file_name;
  m += Text(" line: ");
  m += Decimal(line.number);
  return m;
}

// The figure after the heading: written into the cells after every line,
// starting one cell after the cursor that the heading left. The text is
// made anew only when the free budget changed (comments take nothing).
class Progress {
 public:
  Progress(int col, int row) : col_(col), row_(row) {}
  void Show(screen::Platform& p) {
    const std::size_t free_bytes = p.Memory().TotalFree();
    if (figure_.empty() || free_bytes != shown_) {
      // Rewritten in place: the figure changes with almost every line, and
      // a fresh Text costs more than the rest of a line's work.
      char chars[40];
      const std::size_t n = FormatFigure(free_bytes, chars);
      if (n == figure_.size()) {
        for (std::size_t i = 0; i < n; ++i) figure_[i] = static_cast<std::uint8_t>(chars[i]);
      } else {
        figure_ = Text(std::string_view(chars, n));
      }
      shown_ = free_bytes;
    }
    screen::WriteAt(p, col_ + static_cast<int>(figure_.size()), row_, figure_);
    p.Refresh();
  }

 private:
  int col_;
  int row_;
  std::size_t shown_ = 0;
  Text figure_;
};

}  // namespace

Text TopicKeyword(const Text& text) { return TopicKeyword(std::span(text.data(), text.size())); }

Text TopicKeyword(std::span<const std::uint8_t> bytes) {
  // The spaces are left out while copying: the same as DeleteChars on the
  // copy, one pass fewer on every topic line.
  Text keyword;
  for (std::uint8_t b : bytes) {
    if (b != ' ') keyword.Append(b);
  }
  NormalizeWord(keyword);
  return keyword;
}

void GetDB(screen::Platform& p, const Text& file_name, TopicStore& store) {
  int error = 0;
  std::unique_ptr<screen::InputFile> file = p.OpenInput(file_name.str(), &error);
  if (p.Memory().TotalFree() < kMinFreeToLoad) {
    app::TalkError(p, Text("GetDB: max available memory blaock = ") +
                          Decimal(p.Memory().LargestFree()));
  }
  if (file == nullptr) app::FatalExit(p, "File not found");

  screen::Console& con = p.Con();
  con.WriteLn();
  con.Write("Loading (");
  con.Write(file_name);
  con.Write(") ---------- Available Memory :");
  // In screen cells, whatever window the console writes in.
  Progress progress(con.Window().x1 + con.WhereX() - 1, con.Window().y1 + con.WhereY() - 1);

  MarkerRules rules;
  TopicNode* current = nullptr;
  MarkedLineReader reader(*file, kMaxKbText);
  MarkedLine line;
  while (reader.Next(&line)) {
    if (!rules.Allowed(line.marker)) {
      app::TalkError(p, MarkerMessage(line, file_name));
    }
    if (!line.text_empty()) {
      switch (KindOfMarker(line.marker)) {
        case MarkerKind::kTopic: current = store.InsertTopic(TopicKeyword(line.bytes)); break;
        // The rules admit ":" only once this file opened a topic.
        case MarkerKind::kReply: store.AppendResponce(line.bytes, current); break;
        case MarkerKind::kDefault: store.AppendResponce(line.bytes, Pool::kDefault); break;
        case MarkerKind::kRepeat: store.AppendResponce(line.bytes, Pool::kRepeat); break;
        case MarkerKind::kSingleWord: store.AppendResponce(line.bytes, Pool::kSingleWord); break;
        case MarkerKind::kComment:
        case MarkerKind::kInvalid: break;
      }
    }
    rules.Accept(line.marker, line.text_empty());
    progress.Show(p);
  }
  // A file that opened but cannot be read to its end is as good as missing.
  if (reader.failed()) app::FatalExit(p, "File not found");
}

}  // namespace natter::kb
