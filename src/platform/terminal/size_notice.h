// The notice shown while the terminal is smaller than Natter's 80x25 screen.
#pragma once

#include <string>
#include <vector>

namespace natter::platform {

// "Natter needs a terminal of at least 80x25; this one is WxH. Please
// enlarge it."
std::string SizeNotice(int width, int height);

// `text` broken into lines of at most `width` columns at spaces; a word
// longer than the width is cut into pieces of the width. The notice reads
// whole from 20 columns up.
std::vector<std::string> WrapToWidth(const std::string& text, int width);

}  // namespace natter::platform
