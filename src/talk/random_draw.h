// The random generator of reply selection.
//
// Several replies are chosen by chance, but a conversation must be
// reproducible: the same knowledge base and the same lines typed give the
// same replies in every run. So the generator is a fixed linear congruential
// one that starts from state 0 and is never seeded from the clock or
// anything else; its state advances once per draw and only the chance tests
// of reply selection draw from it.
#pragma once

#include <cstdint>

namespace natter::talk {

class RandomGenerator {
 public:
  RandomGenerator() = default;

  // Advances the state to state * 134775813 + 1 (mod 2^32) and returns the
  // upper 16 bits of the new state modulo `range`; 0 when range is 0.
  // From the starting state the first draws with range 10000 are 0, 2056
  // and 6429.
  std::uint16_t RandomDraw(std::uint16_t range);

  // Up to k draws with range 10000, stopping at the first that is a
  // multiple of n: true when one was. k <= 0 gives false without drawing.
  // REQUIRES: n >= 1.
  bool Chance(std::int16_t k, std::int16_t n);

  std::uint32_t GeneratorState() const { return state_; }

 private:
  std::uint32_t state_ = 0;
};

}  // namespace natter::talk
