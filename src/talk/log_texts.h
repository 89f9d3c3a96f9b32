// DateText, TimeText, TwoDigits and NumText: the date and time texts of the
// conversation log, and the built-in texts that frame its header and footer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/text.h"
#include "platform/platform.h"

namespace natter::talk {

// The log's built-in texts, all in the glyph code. Each label follows the
// value it names, so on the screen it stands to the value's right, where
// reading begins.
struct LogTexts {
  Text LogTitle;      // 19 characters: the program's title with its version
  // Titles that earlier releases began their logs with: a log that begins
  // with one of them is still a conversation log to append to.
  std::vector<Text> EarlierLogTitles;
  Text NameLabel;     // 10: two spaces, a colon, four spaces, a 3-letter label
  Text DateLabel;     // 10: two spaces, a colon, two spaces, a 5-letter label
  Text TimeLabel;     // 10: two spaces, a colon, three spaces, a 4-letter label
  Text EndTimeLabel;  // 10: a space, a colon, three spaces, a 5-letter label
  // Indexed by the day of the week, 0 = Sunday; 8 characters each, a
  // shorter name padded with spaces in front.
  std::array<Text, 7> DayNames;
};

// The decimal text of n, with a "0" in front when it has one digit.
Text TwoDigits(std::uint16_t n);
// The decimal text of n (a minus sign in front when negative), padded with
// spaces in front to at least w characters; a longer text is not cut.
Text NumText(std::int16_t n, std::uint16_t w);

// The system date as year sep month sep day, month and day padded to two
// places with a space, then two spaces and the day's name:
// "1991/ 3/ 5  " + DayNames[2].
Text DateText(platform::Platform& p, std::uint8_t sep, const std::array<Text, 7>& day_names);
// The system time, each part through TwoDigits: kind 1 hours; 2 hours sep
// minutes; 3 adds sep seconds; 4 adds a full stop and hundredths. Any other
// kind gives the empty text.
Text TimeText(platform::Platform& p, std::uint8_t sep, std::uint8_t kind);

}  // namespace natter::talk
