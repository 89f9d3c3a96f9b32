#include "kb/get_db.h"

#include <charconv>
#include <cstdint>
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

// The free budget, right-aligned in at least seven places, then " byte".
Text ProgressFigure(std::size_t free_bytes) {
  Text figure = Decimal(free_bytes);
  while (figure.size() < 7) figure.Insert(0, ' ');
  figure += Text(" byte");
  return figure;
}

// An empty line has no marker: its line end stands in that place, and
// written to the console it would move the cursor and garble the message, so
// the quotes are left empty.
Text MarkerMessage(const MarkedLine& line, const Text& file_name) {
  Text m("GetDB: incorrect using \"");
  if (!line.empty_line) m.Append(line.marker);
  m += Text("\" in ");
  m += file_name;
  m += Text(" line: ");
  m += Decimal(line.number);
  return m;
}

// Where the progress figure goes: the screen cell just after the heading,
// whatever window the console writes in.
struct ProgressPlace {
  int col;
  int row;
};

void ShowProgress(screen::Platform& p, ProgressPlace at) {
  const Text figure = ProgressFigure(p.Memory().TotalFree());
  screen::WriteAt(p, at.col + static_cast<int>(figure.size()), at.row, figure);
  p.Refresh();
}

}  // namespace

Text TopicKeyword(const Text& text) {
  Text keyword = text;
  DeleteChars(keyword, ' ');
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
  const ProgressPlace at{con.Window().x1 + con.WhereX() - 1, con.Window().y1 + con.WhereY() - 1};

  MarkerRules rules;
  TopicNode* current = nullptr;
  MarkedLineReader reader(*file, kMaxKbText);
  MarkedLine line;
  while (reader.Next(&line)) {
    if (!rules.Allowed(line.marker)) {
      app::TalkError(p, MarkerMessage(line, file_name));
    }
    if (!line.text.empty()) {
      switch (KindOfMarker(line.marker)) {
        case MarkerKind::kTopic: current = store.InsertTopic(TopicKeyword(line.text)); break;
        // The rules admit ":" only once this file opened a topic.
        case MarkerKind::kReply: store.AppendResponce(line.text, current); break;
        case MarkerKind::kDefault: store.AppendResponce(line.text, Pool::kDefault); break;
        case MarkerKind::kRepeat: store.AppendResponce(line.text, Pool::kRepeat); break;
        case MarkerKind::kSingleWord: store.AppendResponce(line.text, Pool::kSingleWord); break;
        case MarkerKind::kComment:
        case MarkerKind::kInvalid: break;
      }
    }
    rules.Accept(line.marker, line.text.empty());
    ShowProgress(p, at);
  }
  // A file that opened but cannot be read to its end is as good as missing.
  if (reader.failed()) app::FatalExit(p, "File not found");
}

}  // namespace natter::kb
