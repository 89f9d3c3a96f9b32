#include "talk/random_draw.h"

#include <gtest/gtest.h>

namespace natter::talk {
namespace {

TEST(RandomDrawTest, EveryRunStartsWithTheSameDraws) {
  const std::uint16_t expected[] = {0,   2056, 6429, 3276, 7886, 4017,
                                    885, 603,  4395, 7896, 5374, 1116};
  RandomGenerator g;
  for (std::uint16_t e : expected) EXPECT_EQ(g.RandomDraw(10000), e);
}

TEST(RandomDrawTest, RangeOnlyTakesTheModulus) {
  RandomGenerator a, b;
  a.RandomDraw(10000);
  b.RandomDraw(7);
  EXPECT_EQ(a.GeneratorState(), b.GeneratorState());  // the state ignores the range
  EXPECT_EQ(a.RandomDraw(0), 0);                      // range 0 still advances
  EXPECT_EQ(a.GeneratorState(), 134775814u);
  RandomGenerator c;
  for (int i = 0; i < 3; ++i) c.RandomDraw(1);
  EXPECT_EQ(c.RandomDraw(100), 3276 % 100);
}

TEST(RandomDrawTest, StateWrapsModulo2To32) {
  RandomGenerator g;
  std::uint64_t s = 0;
  for (int i = 0; i < 1000; ++i) {
    s = (s * 134775813u + 1u) % (1ull << 32);
    g.RandomDraw(1);
  }
  EXPECT_EQ(g.GeneratorState(), static_cast<std::uint32_t>(s));
}

TEST(ChanceTest, DrawsUntilTheFirstSuccess) {
  // Draws from the start: 0 (a multiple of 3 and 5), 2056 (neither), 6429
  // (3 only), 3276 (3 only), 7886 (neither).
  struct {
    const char* name;
    int skip;  // draws made before the test
    std::int16_t k, n;
    bool result;
    int draws;  // draws the test makes
  } cases[] = {
      {"first draw succeeds", 0, 1, 3, true, 1},
      {"second draw fails for 3", 1, 1, 3, false, 1},
      {"second draw fails for 5", 1, 1, 5, false, 1},
      {"third draw succeeds for 3", 2, 1, 3, true, 1},
      {"third draw fails for 5", 2, 1, 5, false, 1},
      {"k 0 never draws", 0, 0, 3, false, 0},
      {"negative k never draws", 0, -4, 3, false, 0},
      {"k 2 stops at a first success", 0, 2, 3, true, 1},
      {"k 2 tries twice", 1, 2, 3, true, 2},
      {"k 3 fails after three draws", 3, 3, 5, false, 3},
      {"n 1 always succeeds", 1, 1, 1, true, 1},
  };
  for (const auto& c : cases) {
    RandomGenerator g, reference;
    for (int i = 0; i < c.skip; ++i) {
      g.RandomDraw(10000);
      reference.RandomDraw(10000);
    }
    EXPECT_EQ(g.Chance(c.k, c.n), c.result) << c.name;
    for (int i = 0; i < c.draws; ++i) reference.RandomDraw(10000);
    EXPECT_EQ(g.GeneratorState(), reference.GeneratorState()) << c.name;
  }
}

TEST(ChanceTest, OddsOverTheWholeRange) {
  // Over every draw value 0-9999, n = 3 succeeds 3334 times and n = 5 2000
  // times; the generator's upper 16 bits reach every value, so a long run
  // gets close to those odds.
  RandomGenerator g;
  int threes = 0;
  const int runs = 30000;
  for (int i = 0; i < runs; ++i) threes += g.Chance(1, 3) ? 1 : 0;
  EXPECT_NEAR(threes / static_cast<double>(runs), 0.3334, 0.02);
}

}  // namespace
}  // namespace natter::talk
