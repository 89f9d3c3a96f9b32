#include "tools/lint_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <functional>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "app/setup_file.h"
#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/marker_rules.h"
#include "kb/normalize.h"
#include "kb/read_ahead.h"
#include "kb/topic_index.h"
#include "lettering/glyph_code.h"
#include "lettering/persian_text.h"
#include "lettering/utf8.h"
#include "platform/platform.h"
#include "tools/inflection.h"
#include "tools/keyword_groups.h"

namespace natter::tools {
namespace {

// The word splitter cuts every typed word to this many letters.
constexpr std::size_t kMaxWordLetters = 25;

// A text of a Natter file as its author reads it.
std::string Shown(std::string_view glyphs) { return lettering::GlyphToLogical(glyphs); }
std::string Shown(const Text& t) { return Shown(t.view()); }

// Short texts (a line's, a keyword) are copied in whole steps of this many
// bytes, which is quicker than a copy of their exact length: a reader's
// line may be read kReadableAfterText bytes past its end, and the buffers
// copied from and into here have room for the last step.
constexpr std::size_t kCopyStep = 32;
static_assert(kCopyStep <= kb::kReadableAfterText);
void CopyInSteps(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  for (std::size_t i = 0; i < n; i += kCopyStep) std::memcpy(to + i, from + i, kCopyStep);
}

// A text of at most 255 bytes in a buffer with room for CopyInSteps.
struct StepText {
  std::uint8_t size = 0;
  std::uint8_t bytes[Text::kMax + kCopyStep];
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes), size}; }
};

// One glyph code as its author reads it (a finding for every topic may
// show one), worked out once for each code.
const std::string& ShownGlyph(std::uint8_t c) {
  static const std::array<std::string, 256> shown = [] {
    std::array<std::string, 256> all;
    for (std::size_t i = 0; i < all.size(); ++i)
      all[i] = Shown(Text::Repeat(static_cast<std::uint8_t>(i), 1));
    return all;
  }();
  return shown[c];
}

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
// defined. Records and texts are kept in large blocks that stay where they
// are (a million topics make a million records, not a million allocations,
// and are not copied again, nor their memory faulted in again, each time an
// array doubles).
class TopicTable {
 public:
  // The index of the record of `keyword`, and true when it was added now
  // (with `file`, `line` and the keyword as `written`).
  // `hash` is Hash(keyword).
  std::pair<std::size_t, bool> FindOrAdd(std::string_view keyword, std::string_view written,
                                         std::uint32_t hash, std::uint32_t file,
                                         std::uint64_t line) {
    if (2 * (records_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot slot = slots_[at];
      if (slot.number == 0) {
        if ((records_ & kRecordMask) == 0)
          record_blocks_.emplace_back((kRecordMask + 1) * sizeof(TopicRecord), /*zeroed=*/false);
        (*this)[records_++] = {line, 0, file, AppendTexts(keyword, written)};
        slots_[at] = {static_cast<std::uint32_t>(records_), hash};
        return {records_ - 1, true};
      }
      if (slot.hash == hash && Keyword(slot.number - 1) == keyword) return {slot.number - 1, false};
    }
  }
  // Keywords come from files anyone may write, so the table hashes as the
  // store's index does, under a key drawn from the system's random source:
  // nobody can choose keywords that all land in one stretch of slots.
  TopicTable() {
    std::uint64_t state = platform::SystemHashSeed();
    key0_ = kb::hash_steps::NextWord(state);
    key1_ = kb::hash_steps::NextWord(state);
  }
  std::uint32_t Hash(std::string_view keyword) const {
    return HashPadded(reinterpret_cast<const std::uint8_t*>(keyword.data()), keyword.size());
  }
  // (As the store's index names it; the bytes past `n` are not read.)
  std::uint32_t HashPadded(const std::uint8_t* bytes, std::size_t n) const {
    return kb::hash_steps::SipHash13(key0_, key1_, bytes, n);
  }
  // Asks for the slot where a keyword of this hash is looked for first.
  void Prefetch(std::uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  static constexpr std::size_t kNotFound = ~std::size_t{0};
  // The index of the record of `keyword`, or kNotFound.
  std::size_t Find(std::string_view keyword) const {
    if (slots_.empty()) return kNotFound;
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t hash = Hash(keyword);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot slot = slots_[at];
      if (slot.number == 0) return kNotFound;
      if (slot.hash == hash && Keyword(slot.number - 1) == keyword) return slot.number - 1;
    }
  }
  std::size_t size() const { return records_; }
  std::size_t TableBytes() const { return slots_.size() * sizeof(Slot); }
  TopicRecord& operator[](std::size_t i) { return Records(i)[i & kRecordMask]; }
  const TopicRecord& operator[](std::size_t i) const { return Records(i)[i & kRecordMask]; }
  std::string_view Keyword(std::size_t i) const { return TextAt((*this)[i].text); }
  std::string_view Written(std::size_t i) const {
    const std::uint32_t at = (*this)[i].text;
    return TextAt(at + 1 + static_cast<std::uint32_t>(Keyword(i).size()));
  }

 private:
  // Records in blocks of 65,536 (1.5 MiB), texts in blocks of 1 MiB; a
  // text's place is its block's number and its offset there. A block is
  // from the C heap, so that its pages are faulted in only as they are used.
  static constexpr std::size_t kRecordMask = (std::size_t{1} << 16) - 1;
  static constexpr unsigned kTextShift = 20;
  static constexpr std::size_t kTextBlock = std::size_t{1} << kTextShift;
  TopicRecord* Records(std::size_t i) const {
    return reinterpret_cast<TopicRecord*>(record_blocks_[i >> 16].data());
  }
  // Keeps a topic's keyword and written form one after the other in one
  // block, each as a length byte (texts are at most 255 bytes) and its
  // bytes; gives the keyword's place.
  std::uint32_t AppendTexts(std::string_view keyword, std::string_view written) {
    if (text_blocks_.empty() || text_used_ + 2 + keyword.size() + written.size() > kTextBlock) {
      text_blocks_.emplace_back(kTextBlock, /*zeroed=*/false);
      text_used_ = 0;
    }
    const auto at =
        static_cast<std::uint32_t>(((text_blocks_.size() - 1) << kTextShift) | text_used_);
    char* out = reinterpret_cast<char*>(text_blocks_.back().data()) + text_used_;
    for (std::string_view t : {keyword, written}) {
      *out++ = static_cast<char>(t.size());
      out = std::copy(t.begin(), t.end(), out);
    }
    text_used_ += 2 + keyword.size() + written.size();
    return at;
  }
  std::string_view TextAt(std::uint32_t at) const {
    const char* text =
        reinterpret_cast<const char*>(text_blocks_[at >> kTextShift].data()) + (at & (kTextBlock - 1));
    return std::string_view(text + 1, static_cast<std::uint8_t>(text[0]));
  }
  struct Slot {
    std::uint32_t number;  // 0: empty; else 1 + a record's index
    std::uint32_t hash;    // of its keyword
  };
  // The slots as an array over their block (all zero: all empty), which
  // for a million topics is far larger than the caches; from the system as
  // huge pages where it has them, as the knowledge store's index.
  class Slots {
   public:
    explicit Slots(std::size_t n = 0)
        : block_(n * sizeof(Slot), /*zeroed=*/true), size_(n) {}
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Slot& operator[](std::size_t i) { return reinterpret_cast<Slot*>(block_.data())[i]; }
    const Slot& operator[](std::size_t i) const {
      return reinterpret_cast<const Slot*>(block_.data())[i];
    }

   private:
    kb::SystemBlock block_;
    std::size_t size_;
  };
  void Grow() {
    const Slots old = std::move(slots_);
    slots_ = Slots(old.empty() ? 1024 : 2 * old.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < old.size(); ++i) {
      const Slot slot = old[i];
      if (slot.number == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].number != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<kb::SystemBlock> record_blocks_;
  std::size_t records_ = 0;
  Slots slots_;
  std::uint64_t key0_ = 0, key1_ = 0;  // SipHash key
  std::vector<kb::SystemBlock> text_blocks_;
  std::size_t text_used_ = 0;  // bytes of the last text block
};

// A knowledge base's lines cut a few lines ahead, as the loader cuts them:
// each topic line's keyword is made and hashed there and its slot in the
// table of topics asked for from memory, so that it has arrived when the
// topic goes into the table (a million topics make a table far larger than
// the caches).
using LinesAhead = kb::LinesAheadOf<TopicTable>;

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
  // With `lines`, findings go there rather than into result->findings.
  Linter(const LintOpener& open, LintResult* result, LintLines* lines)
      : open_(open), result_(*result), lines_(lines) {}

  // One knowledge base without a setup file: every check but the pools.
  void LoneKnowledgeBase(const std::string& path) {
    int error = 0;
    std::unique_ptr<platform::InputFile> file = open_(path, &error);
    if (file == nullptr) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + platform::ErrorReason(error);
      return;
    }
    if (!KnowledgeBase(path, *file, "", 0)) {
      result_.setup_opened = false;
      result_.setup_error = path + ": " + platform::ErrorReason(read_error_);
      return;
    }
    Finish("", 0, false);
    Flush();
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
    // The setup file is read to its end first: from then on nothing can
    // end the check without its findings, and they may go out as they come.
    struct KeptLine {
      kb::MarkedLine line;
      std::string text;
    };
    std::vector<KeptLine> kept;
    {
      kb::MarkedLineReader reader(*file, app::kMaxSetupText);
      kb::MarkedLine line;
      while (reader.Next(&line)) {
        kept.push_back({line, std::string(reinterpret_cast<const char*>(line.bytes.data()),
                                          line.bytes.size())});
      }
      if (reader.failed()) {
        result_.setup_opened = false;
        result_.setup_error = path + ": " + platform::ErrorReason(reader.error());
        return;
      }
    }
    if (lines_ != nullptr) lines_->Stream();
    LineEndTally ends;
    std::uint64_t last_line = 0;
    for (KeptLine& k : kept) {
      kb::MarkedLine& line = k.line;
      line.bytes = std::span<const std::uint8_t>(
          reinterpret_cast<const std::uint8_t*>(k.text.data()), k.text.size());
      last_line = line.number;
      ends.See(line);
      if (line.empty_line) {
        Note(path, line.number, "blank line; every setup-file line needs a marker");
        continue;
      }
      if (line.full_length > app::kMaxSetupText) NoteTooLong(path, line, app::kMaxSetupText);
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
    ends.Report(path, &result_.findings);
    Finish(path, last_line, true);
    Flush();
  }

 private:
  void Note(const std::string& file, std::uint64_t line, std::string message,
            bool stops_loading = false) {
    if (Final()) {
      lines_->Add(file, Where(line), {message});
      return;
    }
    result_.findings.push_back({file, Where(line), std::move(message), stops_loading});
  }
  // Note for a message in parts, put together only when it is kept.
  void Note(const std::string& file, std::uint64_t line,
            std::initializer_list<LintLines::Part> message) {
    if (Final()) {
      lines_->Add(file, Where(line), message);
      return;
    }
    std::string m;
    for (const LintLines::Part& part : message)
      m.append(part.glyphs ? lettering::GlyphToLogical(part.bytes) : std::string(part.bytes));
    result_.findings.push_back({file, Where(line), std::move(m)});
  }
  // Whether a finding made now goes straight into the lines: none is
  // waiting before it, and no topic is open (a merge with another file
  // would be noted before the findings of its reply lines).
  bool Final() const {
    return lines_ != nullptr && result_.findings.empty() && !topic_.is_open;
  }
  // With lines, the findings kept so far go there; the caller makes sure
  // that no later finding can come before them.
  void Flush() {
    if (lines_ == nullptr) return;
    for (const LintFinding& f : result_.findings) lines_->Add(f.file, f.line, {f.message});
    result_.findings.clear();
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
    LinesAhead lines(reader, topics_);
    const LinesAhead::Keyword* made = nullptr;
    // Only topic lines make the table grow: whether reading ahead pays is
    // asked again after each of them.
    lines.Switch(lines.Worthwhile());
    kb::MarkerRules rules;
    kb::MarkedLine line;
    LineEndTally ends;
    const auto file_index = static_cast<std::uint32_t>(files_.size());
    files_.push_back(name);
    FileTopics topics;
    std::vector<LintFinding> stem_notes;
    while (lines.Next(&line, &made)) {
      ends.See(line);
      if (topics.Add(line)) Stems(name, topics, &stem_notes);
      if (line.full_length > kb::kMaxKbText) NoteTooLong(name, line, kb::kMaxKbText);
      if (!rules.Allowed(line.marker)) {
        MarkerProblem(name, line);
        continue;
      }
      if (!line.text_empty()) {
        switch (kb::KindOfMarker(line.marker)) {
          case kb::MarkerKind::kTopic:
            EndTopic();
            Topic(file_index, line, made);
            if (made == nullptr) lines.Switch(lines.Worthwhile());
            break;
          case kb::MarkerKind::kReply:
            ++topic_.replies;
            break;
          case kb::MarkerKind::kDefault: pools_[0] = true; break;
          case kb::MarkerKind::kRepeat: pools_[1] = true; break;
          case kb::MarkerKind::kSingleWord: pools_[2] = true; break;
          default: break;
        }
      }
      rules.Accept(line.marker, line.text_empty());
    }
    EndTopic();
    if (reader.failed()) {
      read_error_ = reader.error();
      if (setup.empty()) return false;
      Note(setup, setup_line,
           "cannot read knowledge base " + Quoted(name) + " (" + platform::ErrorReason(reader.error()) +
               "); Natter stops with \"File not found\"");
    }
    if (topics.End()) Stems(name, topics, &stem_notes);
    ends.Report(name, &result_.findings);
    for (LintFinding& f : stem_notes) result_.findings.push_back(std::move(f));
    return !reader.failed();
  }

  // A knowledge base's lines, searched for its keyword groups and stems as
  // they are read. A group is a run of topics in a row whose replies are
  // the first one's, each later one with nothing but those ":" lines; a
  // lone topic line is neither a group nor a stem (a stem stands for two
  // forms or more). Only the lines since the current group's first topic
  // line are kept, in one buffer, and made into KbLines only when a group
  // of two topics or more has ended: most files have none, and a million
  // lines then cost neither a million strings nor the memory of the file.
  class FileTopics {
   public:
    // True when a group has ended with this line; Group() gives it until
    // the next call.
    bool Add(const kb::MarkedLine& line) {
      const bool topic = !line.empty_line && line.marker == '>' && !line.text_empty();
      bool ended = false;
      if (topic) {
        ended = EndBlock();
        in_block_ = true;
        block_begin_ = stored_.size();
      }
      if (!in_block_) return ended;  // before the file's first topic line
      const std::size_t size = line.empty_line ? 0 : std::min(line.bytes.size(), Text::kMax);
      stored_.push_back({used_, size, line.marker, line.empty_line, line.number});
      Keep(line.bytes.data(), size);
      if (!topic) {
        if (!line.empty_line && line.marker == ':') {
          if (replies_ == block_.size()) block_.emplace_back();
          block_[replies_++] = stored_.size() - 1;
        } else {
          only_replies_ = false;
        }
      }
      return ended;
    }
    // At the end of the file: true when the last lines made a group.
    bool End() {
      if (EndBlock()) return true;  // the last topic is a group of its own
      if (group_topics_ < 2) return false;
      TakeGroup(stored_.size());
      group_topics_ = 0;
      return true;
    }
    // The group that ended: its lines, from its first topic line on, and
    // the file's line number of each.
    const std::vector<KbLine>& Group() const { return group_; }
    std::uint64_t Number(std::size_t i) const { return group_numbers_[i]; }

   private:
    struct Stored {
      std::size_t at, size;
      std::uint8_t marker;
      bool empty_line;
      std::uint64_t number;
    };
    // Copies a line's text to the end of bytes_.
    void Keep(const std::uint8_t* text, std::size_t size) {
      if (bytes_.size() < used_ + size + kCopyStep) bytes_.resize(2 * (used_ + size + kCopyStep));
      CopyInSteps(reinterpret_cast<std::uint8_t*>(bytes_.data()) + used_, text, size);
      used_ += size;
    }
    // A topic's block ends: does it go on with the group (only ":" lines,
    // the group's first topic's)? If not, the group before it has ended,
    // and true when that group has two topics or more.
    bool EndBlock() {
      if (!in_block_) return false;
      bool ended = false;
      if (group_topics_ > 0 && only_replies_ && first_replies_ > 0 && replies_ == first_replies_ &&
          std::equal(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(replies_),
                     first_.begin(),
                     [this](std::size_t a, std::size_t b) { return TextOf(a) == TextOf(b); })) {
        ++group_topics_;
      } else {
        if (group_topics_ > 1) {
          TakeGroup(block_begin_);
          ended = true;
        }
        // This block begins the next group; the lines before it are
        // dropped, and their room taken back once they are most of it.
        live_ = block_begin_;
        std::swap(block_, first_);
        first_replies_ = replies_;
        group_topics_ = 1;
        if (live_ >= 1024 && 2 * live_ >= stored_.size()) TakeBackRoom();
      }
      replies_ = 0;
      only_replies_ = true;
      in_block_ = false;
      return ended;
    }
    // Moves the lines from live_ on to the front of stored_ and bytes_.
    void TakeBackRoom() {
      const std::size_t bytes = stored_[live_].at;
      std::memmove(bytes_.data(), bytes_.data() + bytes, used_ - bytes);
      used_ -= bytes;
      stored_.erase(stored_.begin(), stored_.begin() + static_cast<std::ptrdiff_t>(live_));
      for (Stored& l : stored_) l.at -= bytes;
      block_begin_ -= live_;
      for (std::size_t k = 0; k < first_replies_; ++k) first_[k] -= live_;
      live_ = 0;
    }
    std::string_view TextOf(std::size_t i) const {
      return std::string_view(bytes_.data() + stored_[i].at, stored_[i].size);
    }
    // The kept lines from live_ to `end` as the group's lines.
    void TakeGroup(std::size_t end) {
      const std::size_t n = end - live_;
      group_.assign(n, KbLine());
      group_numbers_.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        const Stored& l = stored_[live_ + i];
        group_[i].empty_line = l.empty_line;
        group_[i].marker = l.marker;
        group_[i].text.assign(bytes_.data() + l.at, l.size);
        group_numbers_[i] = l.number;
      }
    }

    // The lines from the group's first topic line (at live_) on, and a few
    // dropped before it.
    std::vector<Stored> stored_;
    std::vector<char> bytes_;      // their texts, the first used_ bytes
    std::size_t used_ = 0;
    std::size_t live_ = 0;
    std::size_t block_begin_ = 0;  // the current topic line's place in stored_
    std::size_t group_topics_ = 0;
    bool in_block_ = false;
    bool only_replies_ = true;
    // The reply lines of the current topic and of the group's first, by
    // their places in stored_; reused.
    std::vector<std::size_t> block_, first_;
    std::size_t replies_ = 0, first_replies_ = 0;
    std::vector<KbLine> group_;
    std::vector<std::uint64_t> group_numbers_;
  };

  // Notes stems too short to expand safely (kept in `notes` until the
  // file's other findings are out), and remembers every topic line with
  // the stem it is a form of, for Finish to compare.
  void Stems(const std::string& file, const FileTopics& topics, std::vector<LintFinding>* notes) {
    const std::vector<KbLine>& lines = topics.Group();
    for (const KeywordGroup& g : FindKeywordGroups(lines)) {
      for (const SourceKeyword& k : g.keywords) {
        if (!k.is_stem) continue;
        const std::string stem = Quoted(lettering::ToUtf8(k.stem) + "+");
        const std::uint64_t stem_line = topics.Number(k.first);
        if (StemTooShort(k.stem)) {
          notes->push_back(
              {file, Where(stem_line),
               "stem " + stem + " has " + std::to_string(StemLetters(k.stem)) +
                   " letters, too few to expand safely; its forms are likely to be other words"});
        }
        const std::size_t run = runs_++;
        std::size_t t = k.first;
        for (std::size_t seen = 0; seen < k.count; ++t) {
          const KbLine& l = lines[t];
          if (l.empty_line || l.marker != '>' || l.text.empty()) continue;
          // A noun stem's first form is the stem itself, written by hand.
          if (seen++ == 0 && !IsVerbStem(k.stem)) continue;
          forms_.push_back({file, topics.Number(t), run, stem, stem_line,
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

  // Checks a topic line's keyword and opens its topic; `made` is its
  // keyword when it was made ahead.
  void Topic(std::uint32_t file_index, const kb::MarkedLine& line,
             const LinesAhead::Keyword* made) {
    const std::string& file = files_[file_index];
    // Made in place, as short copies: there is one for every topic.
    StepText& written = topic_.written;
    const std::size_t size = std::min(line.bytes.size(), Text::kMax);
    CopyInSteps(written.bytes, line.bytes.data(), size);
    written.size = static_cast<std::uint8_t>(
        std::remove(written.bytes, written.bytes + size, ' ') - written.bytes);
    StepText& keyword = topic_.keyword;
    std::uint32_t hash = 0;
    if (made != nullptr) {
      keyword.size = made->size;
      CopyInSteps(keyword.bytes, made->bytes, keyword.size);
      hash = made->hash;
    } else {
      keyword.size = static_cast<std::uint8_t>(kb::MakeTopicKeyword(line.bytes, keyword.bytes));
      hash = topics_.Hash(keyword.view());
      topics_.Prefetch(hash);  // while the findings are made
    }
    if (keyword.size == 0) {
      Note(file, line.number, "keyword is only spaces; no typed word can find it");
    } else {
      for (std::uint8_t c : written.view()) {
        if (!lettering::IsLetter(c)) {
          // Made in one piece, the keyword shown when the line is written (on
          // the writing thread): a file may give this finding for every topic.
          Note(file, line.number,
               {"keyword \"", LintLines::Part::Glyphs(written.view()), "\" holds \"",
                ShownGlyph(c),
                "\", which is not a letter; no typed word can find it"});
          break;
        }
      }
      if (keyword.size > kMaxWordLetters) {
        Note(file, line.number,
             "keyword " + Quoted(Shown(written.view())) + " has " + std::to_string(keyword.size) +
                 " letters; typed words are cut to " + std::to_string(kMaxWordLetters) +
                 ", so none can find it");
      }
    }
    topic_.is_open = true;
    topic_.hash = hash;
    topic_.file = file_index;
    topic_.line = line.number;
    topic_.findings = result_.findings.size();
    topic_.replies = 0;
  }

  // The open topic's lines have ended: its keyword goes into the table
  // now, when the table's slot for it has had the time to come from memory
  // (a million topics make a table far larger than the caches). A merge
  // with another file is noted where the topic line's findings end.
  // With lines, every finding so far is final then.
  void EndTopic() {
    if (!topic_.is_open) {
      Flush();
      return;
    }
    topic_.is_open = false;
    const auto [at, fresh] = topics_.FindOrAdd(topic_.keyword.view(), topic_.written.view(),
                                               topic_.hash, topic_.file, topic_.line);
    topics_[at].replies += topic_.replies;
    if (!fresh) again_.push_back({topic_.file, topic_.line, at});
    const TopicRecord& first = topics_[at];
    const std::string& file = files_[topic_.file];
    if (!fresh && first.file != topic_.file &&
        merged_.insert({std::string(topics_.Keyword(at)), file}).second) {
      result_.findings.insert(
          result_.findings.begin() + static_cast<std::ptrdiff_t>(topic_.findings),
          {file, Where(topic_.line),
           "keyword " + Quoted(Shown(topic_.written.view())) + " is also defined in " +
               files_[first.file] + ":" + std::to_string(first.line) + "; the replies merge"});
    }
    Flush();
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
    // The topic lines of each form's keyword, in file order: its first
    // definition, then those that define it again.
    std::map<std::string, std::vector<TopicLine>, std::less<>> topics_by_key;
    for (const FormRecord& f : forms_) topics_by_key[f.key];
    for (auto& [key, lines] : topics_by_key) {
      const std::size_t at = topics_.Find(key);
      if (at != TopicTable::kNotFound) lines.push_back({topics_[at].file, topics_[at].line, at});
    }
    for (const TopicLine& t : again_)
      if (auto it = topics_by_key.find(topics_.Keyword(t.record)); it != topics_by_key.end())
        it->second.push_back(t);
    std::map<std::pair<std::string, std::uint64_t>, std::size_t> run_of;
    for (const FormRecord& f : forms_) run_of[{f.file, f.line}] = f.run;
    for (const FormRecord& f : forms_) {
      for (const TopicLine& t : topics_by_key[f.key]) {
        const std::string& t_file = files_[t.file];
        if (t_file == f.file && (t.line == f.line || t.line == f.stem_line)) continue;
        if (auto r = run_of.find({t_file, t.line}); r != run_of.end() && r->second == f.run)
          continue;
        Note(f.file, f.line,
             "form " + Quoted(f.shown) + " of stem " + f.stem + " (" + f.file + ":" +
                 std::to_string(Where(f.stem_line)) + ") is also the keyword at " + t_file +
                 ":" + std::to_string(Where(t.line)) + "; the replies merge");
        break;
      }
    }
  }

  // The topic whose lines are being read, not yet in the table.
  struct OpenTopic {
    bool is_open = false;
    StepText keyword;  // normalised
    StepText written;  // without its spaces
    std::uint32_t hash = 0;
    std::uint32_t file = 0;
    std::uint64_t line = 0;
    std::size_t findings = 0;  // how many findings there were after its line's own
    std::uint64_t replies = 0;
  } topic_;

  // A topic line, by its file, its line and its keyword's record.
  struct TopicLine {
    std::uint32_t file;
    std::uint64_t line;
    std::size_t record;
  };

  const LintOpener& open_;
  LintResult& result_;
  LintLines* lines_;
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
  // Every topic line whose keyword was defined before it, in order (the
  // first definitions are in topics_).
  std::vector<TopicLine> again_;
  std::vector<FormRecord> forms_;       // the topic lines stems made
  std::size_t runs_ = 0;
};

}  // namespace

std::string LintFinding::ToString() const {
  return file + ":" + std::to_string(line) + ": " + message;
}

LintLines::~LintLines() { StopWriting(); }

void LintLines::Add(std::string_view file, std::uint64_t line,
                    std::initializer_list<Part> message) {
  char number[24];
  const std::string_view digits(
      number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, line).ptr -
                                        number));
  std::size_t size = file.size() + 1 + digits.size() + 2 + 1;
  for (const Part& part : message)
    if (!part.glyphs) size += part.bytes.size();
  if (blocks_.empty() || blocks_.back().memory.size() - blocks_.back().used < size) {
    // Each block twice the one before, from 64 KiB to 2 MiB: a few
    // findings take little memory, a million few blocks. Once the lines
    // stream, the full blocks go to the writer, and the blocks it has
    // written are used again.
    constexpr std::size_t kFirst = std::size_t{64} << 10, kLargest = std::size_t{2} << 20;
    const std::size_t next = std::max(
        size, last_size_ == 0 ? kFirst : std::min(kLargest, 2 * last_size_));
    Block fresh;
    if (streaming_) {
      HandOn();
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty() && spare_.back().memory.size() >= next) {
        fresh = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (fresh.memory.data() == nullptr) fresh.memory = kb::SystemBlock(next, /*zeroed=*/false);
    last_size_ = fresh.memory.size();
    blocks_.push_back(std::move(fresh));
  }
  Block& b = blocks_.back();
  char* const begin = reinterpret_cast<char*>(b.memory.data());
  char* out = begin + b.used;
  auto put = [&out](std::string_view t) { out = std::copy(t.begin(), t.end(), out); };
  put(file);
  put(":");
  put(digits);
  put(": ");
  for (const Part& part : message) {
    if (part.glyphs) {
      b.holes.push_back({static_cast<std::size_t>(out - begin), b.glyphs.size(), part.bytes.size()});
      b.glyphs.append(part.bytes);
    } else {
      put(part.bytes);
    }
  }
  put("\n");
  b.used += size;
  any_ = true;
}

std::string_view LintLines::Lines(const Block& b, std::string* out) {
  const std::string_view text(reinterpret_cast<const char*>(b.memory.data()), b.used);
  if (b.holes.empty()) return text;
  out->clear();
  std::size_t from = 0;
  for (const Hole& h : b.holes) {
    out->append(text.substr(from, h.at - from));
    out->append(lettering::GlyphToLogical(std::string_view(b.glyphs).substr(h.from, h.size)));
    from = h.at;
  }
  out->append(text.substr(from));
  return *out;
}

void LintLines::HandOn() {
  // A few blocks on their way at most: when the writer falls behind, the
  // check waits rather than filling memory with lines.
  constexpr std::size_t kMostWaiting = 4;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!writer_.joinable()) writer_ = std::thread(&LintLines::Write, this);
  for (Block& b : blocks_) {
    changed_.wait(lock, [this] { return full_.size() < kMostWaiting; });
    full_.push_back(std::move(b));
    changed_.notify_all();
  }
  blocks_.clear();
}

void LintLines::Write() {
  std::string shown;  // a block's lines, when they have texts to show
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !full_.empty(); });
    if (full_.empty()) return;
    Block b = std::move(full_.front());
    full_.pop_front();
    changed_.notify_all();
    lock.unlock();
    write_(Lines(b, &shown));
    b.used = 0;
    b.holes.clear();
    b.glyphs.clear();
    lock.lock();
    spare_.push_back(std::move(b));
  }
}

void LintLines::StopWriting() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

std::vector<std::string_view> LintLines::Blocks() {
  StopWriting();
  std::vector<std::string_view> all;
  shown_.resize(blocks_.size());
  for (std::size_t i = 0; i < blocks_.size(); ++i) all.push_back(Lines(blocks_[i], &shown_[i]));
  return all;
}

LintResult LintSetup(const std::string& setup_path, const LintOpener& open, LintLines* lines) {
  LintResult result;
  Linter(open, &result, lines).Setup(setup_path);
  return result;
}

LintResult LintKnowledgeBase(const std::string& kb_path, const LintOpener& open,
                             LintLines* lines) {
  LintResult result;
  Linter(open, &result, lines).LoneKnowledgeBase(kb_path);
  return result;
}

std::vector<LintFinding> LintKnowledgeBaseBytes(const std::string& name, const std::string& bytes,
                                                const std::vector<std::size_t>& source_lines) {
  LintResult result;
  const LintOpener none = [](const std::string&, int* error) {
    *error = ENOENT;
    return std::unique_ptr<platform::InputFile>();
  };
  Linter(none, &result, nullptr).BytesKnowledgeBase(name, bytes, source_lines);
  return result.findings;
}

}  // namespace natter::tools
