/*
 * Draws the start-up box on the console and reads the switches that shape it. ReadBannerSwitches
 * must run before DrawBanner for the switches to show, and UnscrambleCredits before it for the
 * credits to be readable. DrawBanner sends its rows through BorderLine and ContentLine, which keep
 * one common width.
 */
#include "cmdline/banner.h"

#include <array>

#include "base/strings.h"
#include "platform/platform.h"

namespace natter::cmdline {
namespace {

constexpr std::uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217;
constexpr std::uint8_t kHorizontal = 196, kVertical = 179;
// With one border cell on either side, a row comes to 77 + 2 = 79 cells.
constexpr std::size_t kInnerWidth = 77;

void BorderLine(platform::Platform& p, std::uint8_t left, std::uint8_t right) {
  p.Con().WriteLn(Text().Append(left) + base::Replicate(Text().Append(kHorizontal), kInnerWidth) +
                  Text().Append(right));
}

// The one flag picks both the text and the side it is aligned to, so a title of 78 characters
// loses its first character in national mode and its last in English.
void ContentLine(platform::Platform& p, bool national, const Text& national_text,
                 const Text& english_text) {
  p.Con().WriteLn(Text().Append(kVertical) +
                  base::FitText(national, base::Choose(national, national_text, english_text), kInnerWidth) +
                  Text().Append(kVertical));
}

void ContentLine(platform::Platform& p, bool national, const CreditPair& pair) {
  ContentLine(p, national, pair.national, pair.english);
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
struct Switch {
  const char* text;
  void (*apply)(BannerSettings&);
};
constexpr std::array<Switch, 3> kSwitches = {{
    {"/&AUTHOR", [](BannerSettings& s) { s.show_author = true; }},
    {"/&FTEXT", [](BannerSettings& s) { s.national_text = true; }},
    {"/&ETEXT", [](BannerSettings& s) { s.national_text = false; }},
}};

}  // namespace

void UnscrambleCredits(CreditTexts& c) {
  CreditPair* order[] = {&c.credit_line_a, &c.extra_line1,  &c.credit_line_b,
                         &c.extra_line2,   &c.author_line1, &c.author_line2};
  for (CreditPair* pair : order) {
    base::Unscramble(pair->national);
    base::Unscramble(pair->english);
  }
}

void ReadBannerSwitches(const std::vector<std::string>& args, BannerSettings& settings) {
  for (const std::string& arg : args) {
    const Text upper = base::UpperCase(Text(arg));
    // An argument longer than a text can hold is never a switch.
    if (arg.size() > Text::kMax) continue;
    for (const Switch& s : kSwitches) {
      // The whole argument must match: "/&ETEXT:" is no switch. Settings change in argument order,
      // which is what lets a later switch win.
      if (upper == Text(s.text)) s.apply(settings);
    }
  }
}

void DrawBanner(platform::Platform& p, const BannerSettings& settings, const CreditTexts& credits,
                const Text& national_title, const Text& english_title) {
  const bool national = settings.national_text;
  p.Con().WriteLn();
  BorderLine(p, kTopLeft, kTopRight);
  ContentLine(p, national, national_title, english_title);
  if (settings.show_author) {
    ContentLine(p, national, credits.author_line1);
    ContentLine(p, national, credits.author_line2);
  }
  // One of the two credit lines is drawn whatever the settings, so the box has at least two
  // content rows.
  ContentLine(p, national, settings.credit_choice ? credits.credit_line_a : credits.credit_line_b);
  if (settings.show_extra_line1) ContentLine(p, national, credits.extra_line1);
  if (settings.show_extra_line2) ContentLine(p, national, credits.extra_line2);
  BorderLine(p, kBottomLeft, kBottomRight);
}

}  // namespace natter::cmdline
