#include "app/main_sequence.h"

#include <new>
#include <utility>

#include "app/setup_file.h"
#include "app/texts.h"
#include "cmdline/command_line.h"
#include "kb/topic_store.h"
#include "lettering/font.h"
#include "lettering/persian_text.h"
#include "platform/fatal.h"
#include "platform/keyboard.h"
#include "screen/windows.h"
#include "talk/reply_selection.h"
#include "talk/start_talk.h"

namespace natter::app {

namespace {

constexpr char kProgName[] = "Natter";
constexpr char kNoAppend[] = "NOAPPEND";
constexpr std::size_t kPersonNameMax = 30;

// The person's name as the log keeps it. An ASCII name is taken as it is;
// a name with other characters comes from a UTF-8 command line and is
// turned into the glyph code, as typed Persian is.
Text PersonNameFromArgument(const std::string& arg) {
  bool ascii = true;
  for (unsigned char c : arg) ascii = ascii && c < 0x80;
  Text name(ascii ? arg : lettering::LogicalToGlyph(arg).glyphs);
  name.Cut(kPersonNameMax);
  return name;
}

constexpr char kOutOfMemory[] = "StrGetMem: Not enough memory";

void SetUpAndTalkOnce(platform::Platform& p, const std::vector<std::string>& args,
                      const Text& log_when_none, talk::ReplyObserver* observer,
                      int setup_pause_steps) {
  talk::TalkSettings talk_settings{kPersonName, true};
  if (args.size() >= 2) talk_settings.PersonName = PersonNameFromArgument(args[1]);
  if (args.size() >= 3 && args[2] == kNoAppend) talk_settings.AppendLog = false;

  // The store lives for the whole run.
  kb::TopicStore store(p);
  screen::HeaderTexts header = StoredHeaderTexts();
  Text log_file_name;
  const int text_lines =
      SetUpFile(p, Text(args[0]), BuiltinSetupTexts(), header.tail, store, &log_file_name);
  if (log_file_name.empty()) log_file_name = log_when_none;
  if (text_lines > 0 && setup_pause_steps > 0) {
    platform::PauseForReading(p, static_cast<std::uint16_t>(setup_pause_steps));
  }

  // The program's font, loaded again whatever the banner did.
  screen::LoadFont(p.Video());
  screen::ShowHeader(p.Con(), header);

  const talk::ReplyTexts reply_texts = BuiltinReplyTexts();
  const talk::LogTexts log_texts = BuiltinLogTexts();
  talk::ReplySelector selector(p, store, reply_texts);
  selector.SetObserver(observer);
  talk::StartTalk(p, selector, store, log_texts, talk_settings, kGreeting, kFarewellWord,
                  log_file_name);
}

}  // namespace

void SetUpAndTalk(platform::Platform& p, const std::vector<std::string>& args,
                  const Text& log_when_none, talk::ReplyObserver* observer,
                  int setup_pause_steps) {
  try {
    SetUpAndTalkOnce(p, args, log_when_none, observer, setup_pause_steps);
  } catch (const std::bad_alloc&) {
    // The store and everything else of the run are given back by now, so
    // the message and the exit have memory to work with.
    platform::StringOperationError(p, kOutOfMemory);
  }
}

namespace {

[[noreturn]] void RunNatterOnce(platform::Platform& p, const std::vector<std::string>& args,
                                StartupTexts texts) {
  // The banner library's start-up: its credit texts are kept scrambled.
  cmdline::UnscrambleCredits(texts.credits);

  // Natter shows the author lines and credit line A, not the extra lines.
  cmdline::BannerSettings settings;
  settings.show_author = true;
  settings.national_text = true;
  settings.credit_choice = true;
  settings.show_extra_line1 = false;

  const cmdline::CommandLineTexts command_line_texts = BuiltinCommandLineTexts();
  cmdline::CommandLine command_line(p, args, settings, texts.credits, Text(kProgName),
                                    Text(kEnglishTitle), texts.national_title,
                                    command_line_texts);
  command_line.Parse();

  if (args.empty()) platform::FatalExit(p, Text(kUsageLine));

  platform::WaitKey(p, kBannerPauseSteps);

  SetUpAndTalk(p, args);
  p.Exit(platform::kExitOk);
}

}  // namespace

void RunNatter(platform::Platform& p, const std::vector<std::string>& args, StartupTexts texts) {
  try {
    RunNatterOnce(p, args, std::move(texts));
  } catch (const std::bad_alloc&) {
    platform::StringOperationError(p, kOutOfMemory);
  }
}

}  // namespace natter::app
