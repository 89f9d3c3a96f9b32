#include "kb/line_stops.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace natter::kb {
namespace {

// Every byte value at every place of a group, and random buffers thick with
// the three stop bytes and their near neighbours (09h, 0Bh, 0Ch, 1Bh, 2Ah,
// 8Ah...), marked the same way by every way the machine has.
TEST(LineStopsTest, EveryWayMarksTheSameBytes) {
  std::vector<std::uint8_t> bytes;
  for (int place = 0; place < 64; ++place) {
    for (int value = 0; value < 256; ++value) {
      std::vector<std::uint8_t> group(64, 'a');
      group[place] = static_cast<std::uint8_t>(value);
      bytes.insert(bytes.end(), group.begin(), group.end());
    }
  }
  std::mt19937 rng(3);
  const std::uint8_t kNear[] = {0x0D, 0x0A, 0x1A, 0x09, 0x0B, 0x0C, 0x1B,
                                0x2A, 0x8A, 0x8D, 0x9A, 0x1D, 0x00, 0xFF};
  for (int i = 0; i < 64 * 500; ++i) {
    const auto random = static_cast<std::uint8_t>(rng());
    bytes.push_back(rng() % 2 == 0 ? kNear[rng() % sizeof kNear] : random);
  }
  const std::size_t words = bytes.size() / 64;
  std::vector<std::uint64_t> expected(words), got(words);
  MarkLineStopsBytewise(bytes.data(), words, expected.data());
  // The byte-by-byte way itself: one bit, at its place, for the three.
  for (int place = 0; place < 64; ++place) {
    for (int value = 0; value < 256; ++value) {
      const bool stop = value == 0x0D || value == 0x0A || value == 0x1A;
      ASSERT_EQ(expected[static_cast<std::size_t>(place * 256 + value)],
                stop ? std::uint64_t{1} << place : 0)
          << place << " " << value;
    }
  }
  MarkLineStops(bytes.data(), words, got.data());
  EXPECT_EQ(got, expected);
#if defined(__x86_64__)
  MarkLineStopsSse2(bytes.data(), words, got.data());
  EXPECT_EQ(got, expected);
  if (HasAvx2()) {
    MarkLineStopsAvx2(bytes.data(), words, got.data());
    EXPECT_EQ(got, expected);
  }
#endif
}

}  // namespace
}  // namespace natter::kb
