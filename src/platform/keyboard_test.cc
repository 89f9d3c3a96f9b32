/*
 * Runs the keyboard calls against a scripted platform whose clock moves only on a pause or when a
 * read jumps to a timed key, so both the key code and the exact milliseconds waited can be
 * compared.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/memory_platform.h"

namespace natter::platform {
namespace {

TEST(KeyboardTest, ReadKeyCodeGivesCharacterOrExtendedCode) {
  MemoryPlatform p;
  p.PushKeyCode(kKeyHome);
  p.PushText("a");
  // Starts at neither expected value, so the 0 below shows that ch was written.
  std::uint8_t ch = 99;
  EXPECT_EQ(ReadKeyCode(p, &ch), 327);
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(ReadKeyCode(p, &ch), 97);
  EXPECT_EQ(ch, 97);
}

TEST(KeyboardTest, KeyWaitingDoesNotConsume) {
  MemoryPlatform p;
  p.PushText("x");
  EXPECT_TRUE(KeyWaiting(p));
  EXPECT_TRUE(KeyWaiting(p));
  EXPECT_EQ(GetKeyCode(p), 'x');
  EXPECT_FALSE(KeyWaiting(p));
}

TEST(KeyboardTest, WaitKeyTimesOutOrEndsOnAKey) {
  MemoryPlatform p;
  EXPECT_EQ(WaitKey(p, 0), 0);
  EXPECT_EQ(p.NowMs(), 0u);

  EXPECT_EQ(WaitKey(p, 10000), 0);
  EXPECT_EQ(p.NowMs(), 10000u);

  MemoryPlatform q;
  q.PushText("k");
  EXPECT_EQ(WaitKey(q, 10000), 'k');
  EXPECT_EQ(q.NowMs(), 1u);  // the first test comes after one pause
  EXPECT_FALSE(KeyWaiting(q));

  MemoryPlatform r;
  r.PushKeyAt(2500, KeyStroke{0, 0x42});
  EXPECT_EQ(WaitKey(r, 10000), kKeyF8);
  EXPECT_EQ(r.NowMs(), 2500u);
}

}  // namespace
}  // namespace natter::platform
