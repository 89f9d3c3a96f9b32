/*
 * Checks the decoder through its public calls alone: bytes go in by Feed, Flush stands for a pause
 * in input, and the keystrokes come out in a vector. The table test gives each input whole to a
 * fresh decoder, while the tests of split input keep one decoder alive over several reads to see
 * what it holds between them. Most comparisons are of Code(), which folds character and scan code
 * into one number.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace natter::platform {
namespace {

// Stand-in for the glyph code's input table: two Persian letters and one
// digit, enough to see UTF-8 reach the right keystroke.
std::uint8_t FakeToGlyph(char32_t cp) {
  switch (cp) {
    case U'\u0633': return 0xA1;  // seen
    case U'\u06F5': return 0x85;  // Persian five
    // The decoder drops a character that maps to 0, as the euro sign case needs. U+200C maps to 0
    // here too, so its key cannot come from this table.
    default: return 0;
  }
}

// Each call has its own decoder, so no pending bytes leak from one case to the next. With `flush`
// false an unfinished sequence at the end stays unreported.
std::vector<std::uint16_t> Codes(std::string_view bytes, bool flush = true) {
  KeyDecoder d(&FakeToGlyph);
  std::vector<KeyStroke> keys;
  d.Feed(bytes, &keys);
  if (flush) d.Flush(&keys);
  std::vector<std::uint16_t> codes;
  for (const auto& k : keys) codes.push_back(k.Code());
  return codes;
}

using Keys = std::vector<std::uint16_t>;

TEST(KeyDecoderTest, MapsTerminalBytesToPcKeyCodes) {
  // Some literals are split before the letter a because the hex escape would otherwise take it in
  // as one more digit. The NUL case gives its length, since a C string would end at the NUL.
  struct {
    const char* name;
    std::string bytes;
    Keys want;
  } cases[] = {
      {"letter", "a", {97}},
      {"backspace DEL", "\x7f", {kKeyBackspace}},
      {"backspace BS", "\x08", {kKeyBackspace}},
      {"enter CR", "\r", {kKeyEnter}},
      {"enter LF", "\n", {kKeyEnter}},
      {"ctrl-y", "\x19", {kKeyCtrlY}},
      {"lone esc", "\x1b", {kKeyEsc}},
      {"esc esc", "\x1b\x1b", {kKeyEsc, kKeyEsc}},
      {"esc then letter", "\x1bq", {kKeyEsc, 'q'}},
      {"left", "\x1b[D", {kKeyLeft}},
      {"right", "\x1b[C", {kKeyRight}},
      {"ss3 left", "\x1bOD", {kKeyLeft}},
      {"home xterm", "\x1b[H", {kKeyHome}},
      {"home vt", "\x1b[1~", {kKeyHome}},
      {"home rxvt", "\x1b[7~", {kKeyHome}},
      {"home ss3", "\x1bOH", {kKeyHome}},
      {"end xterm", "\x1b[F", {kKeyEnd}},
      {"end vt", "\x1b[4~", {kKeyEnd}},
      {"end rxvt", "\x1b[8~", {kKeyEnd}},
      {"del", "\x1b[3~", {kKeyDel}},
      {"f1 ss3", "\x1bOP", {kKeyF1}},
      {"f1 vt", "\x1b[11~", {kKeyF1}},
      {"f1 linux", "\x1b[[A", {kKeyF1}},
      {"f8", "\x1b[19~", {kKeyF8}},
      {"f9", "\x1b[20~", {kKeyF9}},
      {"f10", "\x1b[21~", {256 + 0x44}},
      {"f12", "\x1b[24~", {256 + 0x86}},
      {"ctrl-left drops modifier", "\x1b[1;5D", {kKeyLeft}},
      {"shift-f8 drops modifier", "\x1b[19;2~", {kKeyF8}},
      {"unknown csi swallowed", "\x1b[99~x", {'x'}},
      {"bracketed paste", "\x1b[200~ab\x1b[201~", {'a', 'b'}},
      {"utf-8 letter", "\xd8\xb3", {0xA1}},
      {"utf-8 digit", "\xdb\xb5", {0x85}},
      {"utf-8 unknown dropped", "\xe2\x82\xac" "a", {'a'}},
      {"zwnj is a key of its own", "\xd8\xb3\xe2\x80\x8c\xd8\xb3", {0xA1, kKeyZwnj, 0xA1}},
      {"overlong utf-8 dropped", "\xc0\xaf" "a", {'a'}},
      {"surrogate dropped", "\xed\xa0\x80" "a", {'a'}},
      {"cut utf-8 keeps next key", "\xd8" "a", {'a'}},
      {"stray continuation", "\x80\xbf" "a", {'a'}},
      {"nul ignored", std::string("\0a", 2), {'a'}},
  };
  for (const auto& c : cases) EXPECT_EQ(Codes(c.bytes), c.want) << c.name;
}

TEST(KeyDecoderTest, HoldsIncompleteSequencesAcrossReads) {
  KeyDecoder d(&FakeToGlyph);
  std::vector<KeyStroke> keys;
  d.Feed("\x1b", &keys);
  d.Feed("[", &keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(d.Pending());
  d.Feed("1", &keys);
  d.Feed("9~", &keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Code(), kKeyF8);
  EXPECT_FALSE(d.Pending());

  keys.clear();
  d.Feed("\xd8", &keys);
  EXPECT_TRUE(keys.empty());
  d.Feed("\xb3", &keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].ch, 0xA1);
}

TEST(KeyDecoderTest, FlushTurnsAPendingEscIntoTheEscKey) {
  KeyDecoder d(&FakeToGlyph);
  std::vector<KeyStroke> keys;
  d.Feed("\x1b", &keys);
  EXPECT_TRUE(keys.empty());
  d.Flush(&keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Code(), kKeyEsc);
  EXPECT_FALSE(d.Pending());
  // "Esc [" typed by hand and left alone: Esc, then the bracket key.
  EXPECT_EQ(Codes("\x1b["), (Keys{kKeyEsc, '['}));
}

TEST(KeyDecoderTest, ExtendedKeysCarryNoCharacter) {
  KeyDecoder d(&FakeToGlyph);
  std::vector<KeyStroke> keys;
  d.Feed("\x1b[H" "a", &keys);
  ASSERT_EQ(keys.size(), 2u);
  // Code() gives ch whenever it is not 0, so an extended key must leave it 0 or its scan code is
  // lost: Home is 256 + 71 = 327.
  EXPECT_EQ(keys[0].ch, 0);
  EXPECT_EQ(keys[0].Code(), 327);
  EXPECT_EQ(keys[1].ch, 97);
  EXPECT_EQ(keys[1].Code(), 97);
}

TEST(KeyDecoderTest, EndlessGarbageNeverGrowsWithoutBound) {
  std::string junk = "\x1b[";
  junk += std::string(10000, '1');
  // This letter could itself end a CSI sequence, so it arrives as a key only if the decoder gave
  // up on the digits before reaching it.
  junk += "a";
  KeyDecoder d(&FakeToGlyph);
  std::vector<KeyStroke> keys;
  d.Feed(junk, &keys);
  EXPECT_FALSE(d.Pending());
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back().Code(), 'a');
}

// However the bytes are cut into reads, the keys are the same: what one
// read leaves unfinished is finished by the next, wherever the cut falls.
TEST(KeyDecoderTest, AnyCutIntoReadsGivesTheSameKeys) {
  std::string stream;
  for (int i = 0; i < 200; ++i) {
    stream += "ab\x1b[19~\xd8\xb3\x1bOH\x1b[1;5D\xdb\xb5\x1b[[A\xff\x1b[200~x\x1b[201~";
    // The run of 1s is 0 to 39 long, so these sequences take 3 to 42 bytes, and the longest is cut
    // at every piece size up to 35.
    stream += "\x1b[" + std::string(static_cast<std::size_t>(i % 40), '1') + "~\r";
  }
  const Keys whole = Codes(stream, false);
  // Ten keys a round make 2000, and the rounds with one or two 1s add Home or F1, five times each.
  // Without this check two empty lists would compare equal.
  ASSERT_GT(whole.size(), 2000u);
  for (std::size_t piece : {1u, 2u, 3u, 7u, 33u, 34u, 35u, 4096u}) {
    KeyDecoder d(&FakeToGlyph);
    std::vector<KeyStroke> keys;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      d.Feed(std::string_view(stream).substr(at, piece), &keys);
    }
    Keys codes;
    for (const auto& k : keys) codes.push_back(k.Code());
    EXPECT_EQ(codes, whole) << piece;
  }
}

}  // namespace
}  // namespace natter::platform
