// natter-tools explain: which rule answered each line of a conversation,
// and why, so that an author can see what a knowledge base does with the
// lines people type.
//
// It holds the conversation exactly as `chat` does (the program's own set-up,
// line editor and reply selection on a ChatPlatform), with no log file
// written, and listens to the reply selection's own report of each decision
// (talk::ReplyObserver): the rules are never repeated here. Where a topic
// answered, the topic's keyword and the knowledge-base line that first
// defined it are found by reading the knowledge bases the setup file names.
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_sequence.h"
#include "app/setup_file.h"
#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "lettering/persian_text.h"
#include "platform/files.h"
#include "talk/reply_selection.h"
#include "tools/chat_platform.h"
#include "tools/cli.h"
#include "tools/explain_expect.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

constexpr char kUsage[] =
    "usage: natter-tools explain SETUP [--summary] [--expect FILE]\n"
    "\n"
    "Holds Natter's conversation as `chat` does, one line of standard input\n"
    "per typed line, and prints for each line, tab-separated: the line, the\n"
    "rule that answered it (opening-cue, closing-cue, repeat, pool:*,\n"
    "single-word, pool:!, topic, recall, echo, pool:?; dropped for a line\n"
    "without words), the topic's keyword and FILE:LINE when a topic answered,\n"
    "and the reply. No log file is written.\n"
    "\n"
    "  --summary      print how often each rule answered, and the lines that\n"
    "                 named no topic, instead of the lines\n"
    "  --expect FILE  take the lines from FILE, each INPUT<TAB>EXPECTED\n"
    "                 (# starts a comment), EXPECTED being topic:KEYWORD (the\n"
    "                 line is answered by that keyword's topic or one with the\n"
    "                 same replies) or none (by no topic); print each line that\n"
    "                 fails and a count\n"
    "\n"
    "Exit status: 0 done (every expectation met), 1 an expectation failed,\n"
    "2 usage or I/O error; Natter's own failures end it with their code.\n";

// Where each topic of the knowledge bases was first defined.
struct TopicPlace {
  std::string file;
  std::uint64_t line;
  std::string shown;  // the keyword as that line writes it
};
using TopicPlaces = std::map<std::string, TopicPlace>;  // by normalised keyword

// Reads the setup file's "<" lines and every knowledge base they name, as
// Natter opens them. A file that cannot be read is skipped: set-up itself
// reports it when the conversation starts.
TopicPlaces FindTopicPlaces(const std::string& setup) {
  TopicPlaces places;
  int error = 0;
  std::unique_ptr<platform::InputFile> file = platform::OpenPosixInput(setup, &error);
  if (file == nullptr) return places;
  std::vector<std::string> names;
  {
    kb::MarkedLineReader reader(*file, app::kMaxSetupText);
    kb::MarkedLine line;
    while (reader.Next(&line))
      if (!line.empty_line && line.marker == '<' && !line.text_empty()) names.push_back(line.text().str());
  }
  // Names are found as Natter finds them: as given, else beside the setup file.
  const app::FileExists exists = [](const std::string& path) {
    int open_error = 0;
    if (platform::OpenPosixInput(path, &open_error) != nullptr) return true;
    return open_error != ENOENT && open_error != ENOTDIR;
  };
  const std::string folder = app::FolderOf(setup);
  for (const std::string& name : names) {
    std::unique_ptr<platform::InputFile> kb_file =
        platform::OpenPosixInput(app::KnowledgeBasePath(name, folder, exists), &error);
    if (kb_file == nullptr) continue;
    kb::MarkedLineReader reader(*kb_file, kb::kMaxKbText);
    kb::MarkedLine line;
    while (reader.Next(&line)) {
      if (line.empty_line || line.marker != '>' || line.text_empty()) continue;
      Text written = line.text();
      places.try_emplace(kb::TopicKeyword(written).str(),
                         TopicPlace{name, line.number, lettering::GlyphToLogical(written.view())});
    }
  }
  return places;
}

std::string RuleName(const talk::ReplyDecision& d) {
  switch (d.rule) {
    case talk::ReplyRule::kOpeningCue: return "opening-cue";
    case talk::ReplyRule::kClosingCue: return "closing-cue";
    case talk::ReplyRule::kRepeat: return d.from_pool ? "pool:*" : "repeat";
    case talk::ReplyRule::kSingleWord: return d.from_pool ? "pool:!" : "single-word";
    case talk::ReplyRule::kTopic: return "topic";
    case talk::ReplyRule::kRecall: return "recall";
    case talk::ReplyRule::kEcho: return "echo";
    case talk::ReplyRule::kDefault: return "pool:?";
  }
  return "?";
}

// The rules in the order the summary counts them.
constexpr const char* kRuleOrder[] = {"topic",  "opening-cue", "closing-cue", "repeat",
                                      "pool:*", "single-word", "pool:!",      "recall",
                                      "echo",   "pool:?",      "dropped"};

// One input line and what became of it.
struct Answered {
  std::string input;
  std::string rule;  // "dropped": no words, so no reply
  std::string keyword, place;
  std::string reply;
};

class Explainer : public talk::ReplyObserver {
 public:
  Explainer(const ChatPlatform& p, const TopicPlaces& places, bool print_lines,
            ExpectationChecker* checker)
      : p_(p), places_(places), print_lines_(print_lines), checker_(checker) {}

  void Replied(const kb::TopicStore& store, const Text&, const Text& reply,
               const talk::ReplyDecision& d) override {
    const std::size_t line = p_.LinesRead();  // the line just typed
    DroppedUpTo(line - 1);
    Answered a{p_.Lines()[line - 1], RuleName(d), "", "", lettering::GlyphToLogical(reply.view())};
    if (d.topic != nullptr) {
      const std::string key = d.topic->Keyword.ToText().str();
      if (auto it = places_.find(key); it != places_.end()) {
        a.keyword = it->second.shown;
        a.place = it->second.file + ":" + std::to_string(it->second.line);
      } else {
        a.keyword = lettering::GlyphToLogical(key);
      }
    }
    if (checker_ != nullptr) checker_->Check(line - 1, &store, d.topic, a.rule, a.keyword, a.place, a.reply);
    Record(std::move(a));
  }

  // The lines after the last answered one that were read: dropped.
  void Finish() { DroppedUpTo(p_.LinesRead()); }

  const std::vector<Answered>& Lines() const { return answered_; }

 private:
  void DroppedUpTo(std::size_t lines) {
    while (answered_.size() < lines) {
      const std::size_t index = answered_.size();
      if (checker_ != nullptr) checker_->Check(index, nullptr, nullptr, "dropped", "", "", "");
      Record({p_.Lines()[index], "dropped", "", "", ""});
    }
  }

  void Record(Answered a) {
    if (print_lines_) {
      std::printf("%s\t%s\t%s\t%s\t%s\n", a.input.c_str(), a.rule.c_str(), a.keyword.c_str(),
                  a.place.c_str(), a.reply.c_str());
      std::fflush(stdout);
    }
    answered_.push_back(std::move(a));
  }

  const ChatPlatform& p_;
  const TopicPlaces& places_;
  const bool print_lines_;
  ExpectationChecker* checker_;
  std::vector<Answered> answered_;
};

void PrintSummary(const std::vector<Answered>& lines) {
  std::map<std::string, std::size_t> counts;
  for (const Answered& a : lines) ++counts[a.rule];
  for (const char* rule : kRuleOrder)
    if (counts[rule] != 0) std::printf("%zu\t%s\n", counts[rule], rule);
  bool heading = false;
  for (const Answered& a : lines) {
    if (a.rule == "topic" || a.rule == "dropped" || a.rule == "opening-cue" ||
        a.rule == "closing-cue" || a.rule == "repeat" || a.rule == "pool:*")
      continue;
    if (!heading) std::printf("\n# lines that named no topic\n");
    heading = true;
    std::printf("%s\t%s\n", a.rule.c_str(), a.input.c_str());
  }
}

int Run(int argc, char** argv) {
  std::string setup, expect_file;
  bool summary = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (IsHelp(a)) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    } else if (a == "--summary") {
      summary = true;
    } else if (a == "--expect" && i + 1 < argc) {
      expect_file = argv[++i];
    } else if (setup.empty() && a.substr(0, 1) != "-") {
      setup = a;
    } else {
      std::fprintf(stderr, "natter-tools explain: unexpected argument '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
  }
  if (setup.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }

  std::optional<ExpectationChecker> checker;
  std::FILE* in = stdin;
  if (!expect_file.empty()) {
    std::string bytes, error;
    if (!ReadWholeFile(expect_file, &bytes, &error)) {
      std::fprintf(stderr, "natter-tools explain: %s\n", error.c_str());
      return kExitUsage;
    }
    std::vector<Expectation> cases;
    if (!ParseExpectations(bytes, &cases, &error)) {
      std::fprintf(stderr, "%s:%s\n", expect_file.c_str(), error.c_str());
      return kExitUsage;
    }
    checker.emplace(expect_file, std::move(cases));
    in = std::tmpfile();
    if (in == nullptr) {
      std::perror("natter-tools explain");
      return kExitUsage;
    }
    const std::string typed = checker->TypedLines();
    std::fwrite(typed.data(), 1, typed.size(), in);
    std::rewind(in);
  }

  const TopicPlaces places = FindTopicPlaces(setup);
  ChatPlatform p(in);
  p.KeepLines();
  p.WriteNoFiles();
  Explainer explainer(p, places, !summary && !checker, checker ? &*checker : nullptr);
  // A script does not read the set-up screen: no pause after it.
  app::SetUpAndTalk(p, {setup}, Text(ChatPlatform::kWatchOnlyLog), &explainer, 0);
  explainer.Finish();

  if (summary) PrintSummary(explainer.Lines());
  if (!checker) return kExitOk;
  return checker->Report(stdout) ? kExitOk : kExitProblems;
}

const Registration kRegistration{
    {"explain", "which rule answered each line of a conversation, and check expected ones", &Run}};

}  // namespace
}  // namespace natter::tools
