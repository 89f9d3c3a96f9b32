#include "tools/lint_check.h"

#include <cstring>
#include <map>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/marker_rules.h"
#include "kb/normalize.h"
#include "lettering/glyph_code.h"
#include "lettering/persian_text.h"

namespace natter::tools {
namespace {

// Setup-file texts and names keep this many bytes.
constexpr std::size_t kMaxSetupText = 80;
// The word splitter cuts every typed word to this many letters.
constexpr std::size_t kMaxWordLetters = 25;

// A text of a Natter file as its author reads it.
std::string Shown(const Text& t) { return lettering::GlyphToLogical(t.view()); }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

const char* LineEndName(kb::LineEnd e) {
  switch (e) {
    case kb::LineEnd::kCr: return "CR";
    case kb::LineEnd::kLf: return "LF";
    default: return "";
  }
}

// Remembers the first line end that is not CR LF in one file, and how many
// more there are, so that a file saved with another system's line ends
// gives one finding rather than one per line.
class LineEndTally {
 public:
  void See(const kb::MarkedLine& line) {
    if (line.end != kb::LineEnd::kCr && line.end != kb::LineEnd::kLf) return;
    if (count_++ == 0) {
      first_line_ = line.number;
      first_end_ = line.end;
    }
  }
  void Report(const std::string& file, std::vector<LintFinding>* out) const {
    if (count_ == 0) return;
    std::string m = std::string("line ends in ") + LineEndName(first_end_) + ", not CR LF";
    if (count_ > 1) m += " (and " + std::to_string(count_ - 1) + " more lines)";
    out->push_back({file, first_line_, m});
  }

 private:
  std::uint64_t count_ = 0;
  std::uint64_t first_line_ = 0;
  kb::LineEnd first_end_ = kb::LineEnd::kCrLf;
};

struct TopicRecord {
  std::uint64_t line;
  std::uint64_t replies;
  std::uint32_t file;  // index into the names of the files read
  std::uint32_t text;  // where its keyword and written form begin in TopicTable's texts
};

// The topics seen so far, by normalised keyword, in the order first
// defined. Records and texts are kept in a few large arrays (a million
// topics make a million records, not a million allocations).
class TopicTable {
 public:
  // The index of the record of `keyword`, and true when it was added now
  // (with `file`, `line` and the keyword as `written`).
  std::pair<std::size_t, bool> FindOrAdd(std::string_view keyword, std::string_view written,
                                         std::uint32_t file, std::uint64_t line) {
    if (2 * (records_.size() + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(keyword));
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot slot = slots_[at];
      if (slot.number == 0) {
        records_.push_back({line, 0, file, static_cast<std::uint32_t>(texts_.size())});
        Append(keyword);
        Append(written);
        slots_[at] = {static_cast<std::uint32_t>(records_.size()), hash};
        return {records_.size() - 1, true};
      }
      if (slot.hash == hash && Keyword(slot.number - 1) == keyword) return {slot.number - 1, false};
    }
  }
  std::size_t size() const { return records_.size(); }
  TopicRecord& operator[](std::size_t i) { return records_[i]; }
  std::string_view Keyword(std::size_t i) const { return TextAt(records_[i].text); }
  std::string_view Written(std::size_t i) const {
    const std::uint32_t at = records_[i].text;
    return TextAt(at + 1 + static_cast<std::uint8_t>(texts_[at]));
  }

 private:
  void Append(std::string_view t) {
    texts_.push_back(static_cast<char>(t.size()));  // texts are at most 255 bytes
    texts_.append(t);
  }
  std::string_view TextAt(std::size_t at) const {
    return std::string_view(texts_).substr(at + 1, static_cast<std::uint8_t>(texts_[at]));
  }
  struct Slot {
    std::uint32_t number;  // 0: empty; else 1 + a record's index
    std::uint32_t hash;    // of its keyword
  };
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{0, 0});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.number == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].number != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<TopicRecord> records_;
  std::vector<Slot> slots_;
  std::string texts_;                 // each text as a length byte and its bytes
};

class Linter {
 public:
  Linter(const LintOpener& open, LintResult* result) : open_(open), result_(*result) {}

  void Setup(const std::string& path) {
    int error = 0;
    std::unique_ptr<platform::InputFile> file = open_(path, &error);
    if (file == nullptr) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + std::strerror(error);
      return;
    }
    kb::MarkedLineReader reader(*file, kMaxSetupText);
    kb::MarkedLine line;
    LineEndTally ends;
    std::uint64_t last_line = 0;
    while (reader.Next(&line)) {
      last_line = line.number;
      ends.See(line);
      if (line.empty_line) {
        Note(path, line.number, "blank line; every setup-file line needs a marker");
        continue;
      }
      if (line.full_length > kMaxSetupText) NoteTooLong(path, line, kMaxSetupText);
      if (line.marker == '<') LoadNamed(path, line);
    }
    if (reader.failed()) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + std::strerror(reader.error());
      return;
    }
    ends.Report(path, &result_.findings);
    Finish(path, last_line);
  }

 private:
  void Note(const std::string& file, std::uint64_t line, std::string message) {
    result_.findings.push_back({file, line, std::move(message)});
  }

  void NoteTooLong(const std::string& file, const kb::MarkedLine& line, std::size_t keep) {
    Note(file, line.number,
         "text is " + std::to_string(line.full_length) + " characters; Natter keeps the first " +
             std::to_string(keep));
  }

  void LoadNamed(const std::string& setup, const kb::MarkedLine& line) {
    const std::string name = line.text().str();
    if (name.empty()) {
      Note(setup, line.number, "\"<\" line names no knowledge base");
      return;
    }
    if (auto seen = loaded_.find(name); seen != loaded_.end()) {
      Note(setup, line.number,
           "knowledge base " + Quoted(name) + " is loaded again (first at line " +
               std::to_string(seen->second) + "); all its replies come twice");
      return;
    }
    loaded_[name] = line.number;
    int error = 0;
    std::unique_ptr<platform::InputFile> file = open_(name, &error);
    if (file == nullptr) {
      Note(setup, line.number,
           "cannot open knowledge base " + Quoted(name) + " (" + std::strerror(error) +
               "); Natter stops with \"File not found\"");
      return;
    }
    KnowledgeBase(name, *file, setup, line.number);
  }

  void KnowledgeBase(const std::string& name, platform::InputFile& file, const std::string& setup,
                     std::uint64_t setup_line) {
    kb::MarkedLineReader reader(file, kb::kMaxKbText);
    kb::MarkerRules rules;
    kb::MarkedLine line;
    LineEndTally ends;
    const auto file_index = static_cast<std::uint32_t>(files_.size());
    files_.push_back(name);
    constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t current = kNone;  // the open topic's record
    while (reader.Next(&line)) {
      ends.See(line);
      if (line.full_length > kb::kMaxKbText) NoteTooLong(name, line, kb::kMaxKbText);
      if (!rules.Allowed(line.marker)) {
        MarkerProblem(name, line);
        continue;
      }
      if (!line.text_empty()) {
        switch (kb::KindOfMarker(line.marker)) {
          case kb::MarkerKind::kTopic:
            current = Topic(file_index, line);
            break;
          case kb::MarkerKind::kReply:
            if (current != kNone) ++topics_[current].replies;
            break;
          case kb::MarkerKind::kDefault: pools_[0] = true; break;
          case kb::MarkerKind::kRepeat: pools_[1] = true; break;
          case kb::MarkerKind::kSingleWord: pools_[2] = true; break;
          default: break;
        }
      }
      rules.Accept(line.marker, line.text_empty());
    }
    if (reader.failed()) {
      Note(setup, setup_line,
           "cannot read knowledge base " + Quoted(name) + " (" + std::strerror(reader.error()) +
               "); Natter stops with \"File not found\"");
    }
    ends.Report(name, &result_.findings);
  }

  void MarkerProblem(const std::string& file, const kb::MarkedLine& line) {
    std::string why;
    if (line.empty_line) {
      why = "blank line: a line end is no marker";
    } else if (kb::KindOfMarker(line.marker) == kb::MarkerKind::kInvalid) {
      why = "unknown marker " + Quoted(std::string(1, static_cast<char>(line.marker)));
    } else if (line.marker == ':') {
      why = "reply line before the file's first topic line";
    } else {
      why = "topic line where the topic before it has no reply yet";
    }
    Note(file, line.number, why + " (Natter stops loading here)");
  }

  // Records a topic line; returns the index of its keyword's record.
  std::size_t Topic(std::uint32_t file_index, const kb::MarkedLine& line) {
    const std::string& file = files_[file_index];
    Text written = line.text();
    kb::DeleteChars(written, ' ');
    const Text keyword = kb::TopicKeyword(line.text());
    if (keyword.empty()) {
      Note(file, line.number, "keyword is only spaces; no typed word can find it");
    } else {
      for (std::uint8_t c : written) {
        if (!lettering::IsLetter(c)) {
          std::string m = "keyword \"";
          m += Shown(written);
          m += "\" holds \"";
          m += Shown(Text::Repeat(c, 1));
          m += "\", which is not a letter; no typed word can find it";
          Note(file, line.number, std::move(m));
          break;
        }
      }
      if (keyword.size() > kMaxWordLetters) {
        Note(file, line.number,
             "keyword " + Quoted(Shown(written)) + " has " + std::to_string(keyword.size()) +
                 " letters; typed words are cut to " + std::to_string(kMaxWordLetters) +
                 ", so none can find it");
      }
    }
    const auto [at, fresh] =
        topics_.FindOrAdd(keyword.view(), written.view(), file_index, line.number);
    const TopicRecord& first = topics_[at];
    if (!fresh && first.file != file_index &&
        merged_.insert({std::string(topics_.Keyword(at)), file}).second) {
      Note(file, line.number,
           "keyword " + Quoted(Shown(written)) + " is also defined in " + files_[first.file] +
               ":" + std::to_string(first.line) + "; the replies merge");
    }
    return at;
  }

  void Finish(const std::string& setup, std::uint64_t last_line) {
    for (std::size_t i = 0; i < topics_.size(); ++i) {
      const TopicRecord& t = topics_[i];
      if (t.replies == 0) {
        Note(files_[t.file], t.line,
             "topic " + Quoted(Shown(Text(topics_.Written(i)))) +
                 " has no replies; the conversation ends with a TalkError when it is typed");
      }
    }
    static const char* const kPools[] = {
        "no \"?\" replies: the built-in default reply is used for every line that names no topic",
        "no \"*\" replies: the built-in repeat reply is used for every repeated line",
        "no \"!\" replies: the built-in single-word reply is used for every lone word"};
    for (int i = 0; i < 3; ++i)
      if (!pools_[i]) Note(setup, last_line, kPools[i]);
  }

  const LintOpener& open_;
  LintResult& result_;
  std::map<std::string, std::uint64_t> loaded_;  // knowledge base name -> setup line
  std::vector<std::string> files_;               // knowledge bases in the order read
  TopicTable topics_;  // normalised keyword -> first definition
  std::set<std::pair<std::string, std::string>> merged_;  // (keyword, file) reported
  bool pools_[3] = {false, false, false};
};

}  // namespace

std::string LintFinding::ToString() const {
  return file + ":" + std::to_string(line) + ": " + message;
}

LintResult LintSetup(const std::string& setup_path, const LintOpener& open) {
  LintResult result;
  Linter(open, &result).Setup(setup_path);
  return result;
}

}  // namespace natter::tools
