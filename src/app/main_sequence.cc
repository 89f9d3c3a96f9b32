#include "app/main_sequence.h"

#include "app/fatal.h"
#include "screen/keyboard.h"

namespace natter::app {

void RunNatter(screen::Platform& p, const std::vector<std::string>& args, StartupTexts texts) {
  // The banner library's start-up: its credit texts are kept scrambled.
  cmdline::UnscrambleCredits(texts.credits);

  // Natter shows the author lines and credit line A, not the extra lines.
  cmdline::BannerSettings settings;
  settings.show_author = true;
  settings.national_text = true;
  settings.credit_choice = true;
  settings.show_extra_line1 = false;

  cmdline::ReadBannerSwitches(args, settings);
  cmdline::DrawBanner(p, settings, texts.credits, texts.national_title, Text(kEnglishTitle));

  if (args.empty()) FatalExit(p, Text(kUsageLine));

  screen::WaitKey(p, kBannerPauseSteps);
  p.Exit(kExitOk);
}

}  // namespace natter::app
