// TEMPORARY stand-in until the lettering branch is merged: the two
// declarations the loader uses. Replaced by the real file on merge.
#pragma once

#include <cstdint>

#include "cmdline/text.h"

namespace natter::kb {

void NormalizeWord(Text& word);
void DeleteChars(Text& t, std::uint8_t c);

}  // namespace natter::kb
