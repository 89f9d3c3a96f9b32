#include "tools/lint_check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <map>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "app/setup_file.h"
#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/marker_rules.h"
#include "kb/normalize.h"
#include "lettering/glyph_code.h"
#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "tools/inflection.h"
#include "tools/keyword_groups.h"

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

// A knowledge base already in memory.
class BytesFile : public platform::InputFile {
 public:
  explicit BytesFile(const std::string& bytes) : bytes_(bytes) {}
  long Read(void* buf, std::size_t n, int*) override {
    const std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }

 private:
  const std::string& bytes_;
  std::size_t pos_ = 0;
};

class Linter {
 public:
  Linter(const LintOpener& open, LintResult* result) : open_(open), result_(*result) {}

  // One knowledge base without a setup file: every check but the pools.
  void LoneKnowledgeBase(const std::string& path) {
    int error = 0;
    std::unique_ptr<platform::InputFile> file = open_(path, &error);
    if (file == nullptr) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + std::strerror(error);
      return;
    }
    if (!KnowledgeBase(path, *file, "", 0)) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + std::strerror(read_error_);
      return;
    }
    Finish("", 0, false);
  }

  void BytesKnowledgeBase(const std::string& name, const std::string& bytes,
                          const std::vector<std::size_t>& source_lines) {
    report_length_ = false;
    if (!source_lines.empty()) line_map_ = &source_lines;
    BytesFile file(bytes);
    KnowledgeBase(name, file, "", 0);
    Finish("", 0, false);
  }

  void Setup(const std::string& path) {
    int error = 0;
    std::unique_ptr<platform::InputFile> file = open_(path, &error);
    if (file == nullptr) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + platform::ErrorReason(error);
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
      if (line.marker == '<' || line.marker == '>') {
        if (line.text().view().find('\0') != std::string_view::npos) {
          Note(path, line.number,
               "file name holds a NUL byte; Natter refuses the setup file at this line");
          continue;
        }
      }
      if (line.marker == '<') LoadNamed(path, line);
      if (line.marker == '>') LogName(path, line);
    }
    if (reader.failed()) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + platform::ErrorReason(reader.error());
      return;
    }
    ends.Report(path, &result_.findings);
    Finish(path, last_line, true);
  }

 private:
  void Note(const std::string& file, std::uint64_t line, std::string message,
            bool stops_loading = false) {
    result_.findings.push_back({file, Where(line), std::move(message), stops_loading});
  }

  void NoteTooLong(const std::string& file, const kb::MarkedLine& line, std::size_t keep) {
    if (!report_length_) return;
    Note(file, line.number,
         "text is " + std::to_string(line.full_length) + " characters; Natter keeps the first " +
             std::to_string(keep));
  }

  // A setup file from someone else may point the log anywhere Natter may
  // write; names that leave the directory Natter runs in are worth a look.
  void LogName(const std::string& setup, const kb::MarkedLine& line) {
    const std::string name = line.text().str();
    if (name.empty()) return;
    const std::string shown = "log file name " + Quoted(name);
    if (name.front() == '/') {
      Note(setup, line.number, shown + " is absolute: the log goes outside the directory "
                                       "Natter runs in");
    }
    bool climbs = false;
    for (std::size_t at = 0; at <= name.size();) {
      const std::size_t end = std::min(name.find('/', at), name.size());
      climbs = climbs || name.compare(at, end - at, "..") == 0;
      at = end + 1;
    }
    if (climbs) {
      Note(setup, line.number, shown + " climbs out of its directory with \"..\"");
    }
    const std::size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!base.empty() && base.front() == '.') {
      Note(setup, line.number, shown + " is a hidden file");
    }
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
    const app::FileExists exists = [this](const std::string& path) {
      int error = 0;
      if (open_(path, &error) != nullptr) return true;
      return error != ENOENT && error != ENOTDIR;
    };
    int error = 0;
    std::unique_ptr<platform::InputFile> file =
        open_(app::KnowledgeBasePath(name, app::FolderOf(setup), exists), &error);
    if (file == nullptr) {
      Note(setup, line.number,
           "cannot open knowledge base " + Quoted(name) + " (" + platform::ErrorReason(error) +
               "); Natter stops with \"File not found\"");
      return;
    }
    KnowledgeBase(name, *file, setup, line.number);
  }

  // False when the file could not be read to its end (noted against the
  // setup file's line when there is one).
  bool KnowledgeBase(const std::string& name, platform::InputFile& file, const std::string& setup,
                     std::uint64_t setup_line) {
    kb::MarkedLineReader reader(file, kb::kMaxKbText);
    kb::MarkerRules rules;
    kb::MarkedLine line;
    LineEndTally ends;
    const auto file_index = static_cast<std::uint32_t>(files_.size());
    files_.push_back(name);
    constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t current = kNone;  // the open topic's record
    FileTopics topics;
    while (reader.Next(&line)) {
      ends.See(line);
      topics.Add(line);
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
      read_error_ = reader.error();
      if (setup.empty()) return false;
      Note(setup, setup_line,
           "cannot read knowledge base " + Quoted(name) + " (" + platform::ErrorReason(reader.error()) +
               "); Natter stops with \"File not found\"");
    }
    ends.Report(name, &result_.findings);
    Stems(name, topics);
    return !reader.failed();
  }

  // A knowledge base's lines, kept to find its keyword groups and stems.
  // The texts go into one buffer as they are read; the lines are made into
  // KbLines only when two topics in a row have the same replies, which a
  // group of more than one topic line needs (a lone topic line is neither a
  // group nor a stem): most files have none, and a million lines then cost
  // no million strings.
  class FileTopics {
   public:
    void Add(const kb::MarkedLine& line) {
      const Text kept = line.empty_line ? Text() : line.text();
      const std::string_view text = kept.view();
      stored_.push_back({bytes_.size(), text.size(), line.marker, line.empty_line, line.number});
      bytes_.append(text);
      const bool topic = !line.empty_line && line.marker == '>' && !text.empty();
      if (topic) {
        EndBlock();
        in_block_ = true;
      } else if (in_block_) {
        if (!line.empty_line && line.marker == ':') {
          if (replies_ == block_.size()) block_.emplace_back();
          block_[replies_++].assign(text);
        } else {
          only_replies_ = false;
        }
      }
    }
    // The lines, when the file may hold a group; empty when it cannot.
    bool MayHoldGroups() {
      EndBlock();
      return may_hold_groups_;
    }
    std::vector<KbLine> Lines() const {
      std::vector<KbLine> lines(stored_.size());
      for (std::size_t i = 0; i < stored_.size(); ++i) {
        const Stored& l = stored_[i];
        lines[i].empty_line = l.empty_line;
        lines[i].marker = l.marker;
        lines[i].text.assign(bytes_, l.at, l.size);
      }
      return lines;
    }
    std::uint64_t Number(std::size_t i) const { return stored_[i].number; }

   private:
    struct Stored {
      std::size_t at, size;
      std::uint8_t marker;
      bool empty_line;
      std::uint64_t number;
    };
    // A topic's block ends: does it repeat the one before, as a group's
    // later keyword does (only ":" lines, the same ones)?
    void EndBlock() {
      if (!in_block_) return;
      if (only_replies_ && have_previous_ && previous_replies_ > 0 &&
          replies_ == previous_replies_ &&
          std::equal(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(replies_),
                     previous_.begin())) {
        may_hold_groups_ = true;
      }
      std::swap(block_, previous_);
      previous_replies_ = replies_;
      have_previous_ = true;
      replies_ = 0;
      only_replies_ = true;
      in_block_ = false;
    }

    std::vector<Stored> stored_;
    std::string bytes_;
    bool in_block_ = false;
    bool only_replies_ = true;
    bool have_previous_ = false;
    bool may_hold_groups_ = false;
    std::vector<std::string> block_, previous_;  // reply texts, reused
    std::size_t replies_ = 0, previous_replies_ = 0;
  };

  // Notes stems too short to expand safely, and remembers every topic line
  // with the stem it is a form of, for Finish to compare.
  void Stems(const std::string& file, FileTopics& file_topics) {
    if (!file_topics.MayHoldGroups()) return;
    struct {
      std::vector<KbLine> lines;
      const FileTopics& file;
      std::uint64_t operator[](std::size_t i) const { return file.Number(i); }
    } topics{file_topics.Lines(), file_topics};
    const auto& numbers = topics;
    for (const KeywordGroup& g : FindKeywordGroups(topics.lines)) {
      for (const SourceKeyword& k : g.keywords) {
        if (!k.is_stem) continue;
        const std::string stem = Quoted(lettering::ToUtf8(k.stem) + "+");
        const std::uint64_t stem_line = numbers[k.first];
        if (StemTooShort(k.stem)) {
          Note(file, stem_line,
               "stem " + stem + " has " + std::to_string(StemLetters(k.stem)) +
                   " letters, too few to expand safely; its forms are likely to be other words");
        }
        const std::size_t run = runs_++;
        std::size_t t = k.first;
        for (std::size_t seen = 0; seen < k.count; ++t) {
          const KbLine& l = topics.lines[t];
          if (l.empty_line || l.marker != '>' || l.text.empty()) continue;
          // A noun stem's first form is the stem itself, written by hand.
          if (seen++ == 0 && !IsVerbStem(k.stem)) continue;
          forms_.push_back({file, numbers[t], run, stem, stem_line,
                            kb::TopicKeyword(Text(l.text)).str(), Shown(Text(l.text))});
        }
      }
    }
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
    Note(file, line.number, why + " (Natter stops loading here)", true);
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
    topic_lines_.push_back({file_index, line.number, at});
    const TopicRecord& first = topics_[at];
    if (!fresh && first.file != file_index &&
        merged_.insert({std::string(topics_.Keyword(at)), file}).second) {
      Note(file, line.number,
           "keyword " + Quoted(Shown(written)) + " is also defined in " + files_[first.file] +
               ":" + std::to_string(first.line) + "; the replies merge");
    }
    return at;
  }

  void Finish(const std::string& setup, std::uint64_t last_line, bool pools) {
    FormsThatAreOtherKeywords();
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
    for (int i = 0; i < 3 && pools; ++i)
      if (!pools_[i]) Note(setup, last_line, kPools[i]);
  }

  // A topic line that a stem's expansion made.
  struct FormRecord {
    std::string file;
    std::uint64_t line;
    std::size_t run;  // which stem line it belongs to
    std::string stem;
    std::uint64_t stem_line;
    std::string key;    // normalised keyword
    std::string shown;  // as written
  };

  // A form of a stem that is also another topic's keyword merges that
  // topic's replies with the stem's: the person who types it gets either.
  void FormsThatAreOtherKeywords() {
    if (forms_.empty()) return;
    std::map<std::string, std::vector<const TopicLine*>, std::less<>> topics_by_key;
    for (const FormRecord& f : forms_) topics_by_key[f.key];
    for (const TopicLine& t : topic_lines_)
      if (auto it = topics_by_key.find(topics_.Keyword(t.record)); it != topics_by_key.end())
        it->second.push_back(&t);
    std::map<std::pair<std::string, std::uint64_t>, std::size_t> run_of;
    for (const FormRecord& f : forms_) run_of[{f.file, f.line}] = f.run;
    for (const FormRecord& f : forms_) {
      for (const TopicLine* t : topics_by_key[f.key]) {
        const std::string& t_file = files_[t->file];
        if (t_file == f.file && (t->line == f.line || t->line == f.stem_line)) continue;
        if (auto r = run_of.find({t_file, t->line}); r != run_of.end() && r->second == f.run)
          continue;
        Note(f.file, f.line,
             "form " + Quoted(f.shown) + " of stem " + f.stem + " (" + f.file + ":" +
                 std::to_string(Where(f.stem_line)) + ") is also the keyword at " + t_file +
                 ":" + std::to_string(Where(t->line)) + "; the replies merge");
        break;
      }
    }
  }

  // Every topic line, by its file, its line and its keyword's record.
  struct TopicLine {
    std::uint32_t file;
    std::uint64_t line;
    std::size_t record;
  };

  const LintOpener& open_;
  LintResult& result_;
  std::map<std::string, std::uint64_t> loaded_;  // knowledge base name -> setup line
  std::vector<std::string> files_;               // knowledge bases in the order read
  TopicTable topics_;  // normalised keyword -> first definition
  std::set<std::pair<std::string, std::string>> merged_;  // (keyword, file) reported
  bool pools_[3] = {false, false, false};
  // The line a finding names: the file's own, or the source's when a map
  // from the file's lines to its source lines is given.
  std::uint64_t Where(std::uint64_t line) const {
    if (line_map_ == nullptr || line < 1 || line > line_map_->size()) return line;
    return (*line_map_)[line - 1];
  }

  bool report_length_ = true;
  int read_error_ = 0;
  const std::vector<std::size_t>* line_map_ = nullptr;
  std::vector<TopicLine> topic_lines_;  // every topic line, in order
  std::vector<FormRecord> forms_;       // the topic lines stems made
  std::size_t runs_ = 0;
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

LintResult LintKnowledgeBase(const std::string& kb_path, const LintOpener& open) {
  LintResult result;
  Linter(open, &result).LoneKnowledgeBase(kb_path);
  return result;
}

std::vector<LintFinding> LintKnowledgeBaseBytes(const std::string& name, const std::string& bytes,
                                                const std::vector<std::size_t>& source_lines) {
  LintResult result;
  const LintOpener none = [](const std::string&, int* error) {
    *error = ENOENT;
    return std::unique_ptr<platform::InputFile>();
  };
  Linter(none, &result).BytesKnowledgeBase(name, bytes, source_lines);
  return result.findings;
}

}  // namespace natter::tools
