/*
 * Turns one fixed arithmetic sequence into bounded draws and yes-or-no chances; the state steps
 * before the range check, so even a draw with range 0 shifts what later callers get.
 */
#include "talk/random_draw.h"

#include <cassert>

namespace natter::talk {

namespace {
constexpr std::uint32_t kMultiplier = 134775813u;
constexpr std::uint16_t kChanceRange = 10000;
}  // namespace

std::uint16_t RandomGenerator::RandomDraw(std::uint16_t range) {
  state_ = state_ * kMultiplier + 1u;  // unsigned: wraps modulo 2^32
  if (range == 0) return 0;
  return static_cast<std::uint16_t>((state_ >> 16) % range);
}

bool RandomGenerator::Chance(std::int16_t k, std::int16_t n) {
  assert(n >= 1);
  for (std::int16_t i = 0; i < k; ++i) {
    if (RandomDraw(kChanceRange) % n == 0) return true;
  }
  return false;
}

}  // namespace natter::talk
