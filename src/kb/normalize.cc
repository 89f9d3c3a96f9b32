// TEMPORARY stand-in until the lettering branch is merged.
#include "kb/normalize.h"

namespace natter::kb {

void NormalizeWord(Text&) {}

void DeleteChars(Text& t, std::uint8_t c) {
  Text kept;
  for (std::uint8_t b : t) {
    if (b != c) kept.Append(b);
  }
  t = kept;
}

}  // namespace natter::kb
