// The fuzz targets' assertion: a property that does not hold aborts, which
// libFuzzer reports as a crash together with the input (unlike assert(), it
// stays in every build type).
#pragma once

#include <cstdlib>

namespace natter::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace natter::fuzz
