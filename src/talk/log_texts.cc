/*
 * Builds the log's date and time texts from the platform's clock. DateText pads its numbers with
 * spaces through NumText, while TimeText pads with zeros through TwoDigits. Both read the clock on
 * each call, so texts made by separate calls can show different moments.
 */
#include "talk/log_texts.h"

#include "base/strings.h"

namespace natter::talk {

Text TwoDigits(std::uint16_t n) {
  Text t = base::NumToText(n);
  if (t.size() == 1) t = Text("0") + t;
  return t;
}

Text NumText(std::int16_t n, std::uint16_t w) {
  const Text digits = base::NumToText(n);
  // Leaving here also keeps the unsigned subtraction below from wrapping: 1991 with w = 2 returns
  // its four digits.
  if (digits.size() >= w) return digits;
  return base::Spaces(w - digits.size()) + digits;
}

Text DateText(platform::Platform& p, std::uint8_t sep, const std::array<Text, 7>& day_names) {
  const platform::CivilTime now = p.LocalTime();
  const Text separator = Text().Append(sep);
  // A clock outside 0-6 would index past the names; such a day has no name.
  const Text day = (now.day_of_week >= 0 && now.day_of_week < 7) ? day_names[now.day_of_week]
                                                                : Text();
  return NumText(static_cast<std::int16_t>(now.year), 2) + separator +
         NumText(static_cast<std::int16_t>(now.month), 2) + separator +
         NumText(static_cast<std::int16_t>(now.day), 2) + Text("  ") + day;
}

Text TimeText(platform::Platform& p, std::uint8_t sep, std::uint8_t kind) {
  if (kind < 1 || kind > 4) return Text();
  // One reading serves all the parts, so a minute that turns over midway cannot mix old and new
  // values.
  const platform::CivilTime now = p.LocalTime();
  const Text separator = Text().Append(sep);
  Text t = TwoDigits(static_cast<std::uint16_t>(now.hour));
  if (kind >= 2) t += separator + TwoDigits(static_cast<std::uint16_t>(now.minute));
  if (kind >= 3) t += separator + TwoDigits(static_cast<std::uint16_t>(now.second));
  if (kind >= 4) t += Text(".") + TwoDigits(static_cast<std::uint16_t>(now.hundredths));
  return t;
}

}  // namespace natter::talk
