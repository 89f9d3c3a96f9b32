// natter-tools chat: Natter's conversation without a terminal, one line of
// standard input per typed line, Natter's lines on standard output, both in
// UTF-8 in reading order, with the same log file written.
//
// It runs the program's own set-up and conversation, the steps of natter's
// start-up after the banner's pause (app::SetUpAndTalk), on a ChatPlatform,
// so the replies, the random draws and the log are the terminal program's
// own; only the keyboard and the screen differ. The lines it prints are the
// program lines of the conversation log as they are written (see
// ChatPlatform).
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_sequence.h"
#include "lettering/persian_text.h"
#include "talk/conversation_log.h"
#include "tools/chat_platform.h"
#include "tools/cli.h"
#include "tools/subcommand.h"

namespace natter::tools {
namespace {

constexpr char kUsage[] =
    "usage: natter-tools chat SETUP [YOUR-NAME] [NOAPPEND]\n"
    "\n"
    "Holds Natter's conversation on standard input and output: each input line\n"
    "(UTF-8, reading order) is typed as a line into Natter's line editor, and\n"
    "each line Natter says (its greeting, then one reply per line with words)\n"
    "is written as a line of UTF-8 in reading order. The end of the input is\n"
    "the Esc key. The arguments mean what they mean for natter, and the same\n"
    "log file is written.\n"
    "\n"
    "Exit status: Natter's own (0 the conversation ended; 1-4 its failures,\n"
    "whose message goes to standard error).\n";

// The log's header lines, before the conversation's first line.
constexpr int kHeaderLines = 5;

// Turns the log's lines into the conversation's output: after the header,
// every line the program said, right-aligned padding and marker taken off,
// in reading order; the person's lines are not repeated; the footer ends
// it. Which line is whose follows from their order, never from how a line
// ends (a reply of 254 characters or more loses its " :" to the 255-
// character cut): the greeting, then for each exchange the person's line
// and the reply. After a reply comes the person's next line or the
// footer, whose first line is empty (77 spaces), as no person's line is.
class ConversationPrinter {
 public:
  void Line(std::string_view line) {
    if (header_left_ > 0) {
      --header_left_;
      return;
    }
    switch (next_) {
      case Next::kEnded: return;
      case Next::kPersonOrFooter:
        next_ = line == std::string(talk::ConversationLog::kLineEnd, ' ') ? Next::kEnded
                                                                          : Next::kProgram;
        return;
      case Next::kProgram: next_ = Next::kPersonOrFooter; break;
    }
    if (EndsWith(line, " :")) {
      line.remove_suffix(2);
    } else if (line.size() == Text::kMax && EndsWith(line, " ")) {
      line.remove_suffix(1);  // what the cut left of the marker
    }
    // A line that ended short of the log's column was padded in front.
    if (line.size() <= talk::ConversationLog::kLineEnd - 2) {
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    }
    const std::string text = lettering::GlyphToLogical(line);
    // ChatPlatform flushes standard output before it waits for input.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }

 private:
  static bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
  }
  enum class Next { kProgram, kPersonOrFooter, kEnded };
  int header_left_ = kHeaderLines;
  Next next_ = Next::kProgram;
};

int Run(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (IsHelp(a)) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    if (a.substr(0, 2) == "--") {
      std::fprintf(stderr, "natter-tools chat: unexpected argument '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
    args.emplace_back(a);
  }
  if (args.empty()) {
    std::fprintf(stderr, "natter-tools chat: missing SETUP\n%s", kUsage);
    return kExitUsage;
  }

  // Output is flushed before every wait for input, so a large buffer only
  // saves writes.
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
  ChatPlatform p(stdin);
  ConversationPrinter printer;
  p.WatchOutput([&printer](std::string_view line) { printer.Line(line); });

  // Without a log file the conversation is watched through a log that is
  // no file; the conversation itself does not depend on the log.
  // A script does not read the set-up screen: no pause after it.
  app::SetUpAndTalk(p, args, Text(ChatPlatform::kWatchOnlyLog), nullptr, 0);
  p.Exit(0);
}

const Registration kRegistration{
    {"chat", "hold Natter's conversation on standard input and output (UTF-8)", &Run}};

}  // namespace
}  // namespace natter::tools
