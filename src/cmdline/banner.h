// The banner box that Natter draws at start, and the choice of text set.
//
// The library speaks either the national text set (glyph code, right-aligned)
// or English (left-aligned); `national_text` holds the choice for the whole
// run and every bilingual message follows it. The banner switches
// "/&AUTHOR", "/&FTEXT" and "/&ETEXT" may stand anywhere on the command line,
// in any letter case; they stay in the argument list.
//
// The six credit lines are kept scrambled in the program and unscrambled
// once at start-up, in a fixed order.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"

namespace natter::platform {
class Platform;
}

namespace natter::cmdline {

struct BannerSettings {
  bool national_text = true;
  bool show_author = false;
  bool credit_choice = false;  // true: credit line A, false: credit line B
  bool show_extra_line1 = true;
  bool show_extra_line2 = false;
};

struct CreditPair {
  Text national;
  Text english;
};

struct CreditTexts {
  CreditPair author_line1, author_line2, credit_line_a, credit_line_b, extra_line1, extra_line2;
};

// Unscrambles the twelve texts in place, in the order the program's start-up
// uses: A, extra 1, B, extra 2, author 1, author 2 (national, then English).
// Unscrambling is its own inverse, so this runs exactly once per run.
void UnscrambleCredits(CreditTexts& credits);

// Applies the banner switches among `args` (the arguments after the program
// name) to `settings`; a later switch overrides an earlier one.
void ReadBannerSwitches(const std::vector<std::string>& args, BannerSettings& settings);

// Ends the current console line, then draws the box line by line at the
// cursor: top border, the title line, the credit lines the settings select,
// bottom border. Every line is 79 cells: a bar, 77 cells of text, a bar.
void DrawBanner(platform::Platform& p, const BannerSettings& settings, const CreditTexts& credits,
                const Text& national_title, const Text& english_title);

}  // namespace natter::cmdline
