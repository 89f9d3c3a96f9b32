// Fuzzes the conversation's core: a random store (topics with zero to three
// replies, the pools, a random hash seed), then random lines, each split into
// words (SplitInput) and answered (AnalyzeTalk), as the conversation does.
// A topic without replies may end the program (exit code 3); nothing may
// crash, and every word must name the topic its normal form names.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/texts.h"
#include "kb/get_db.h"
#include "kb/normalize.h"
#include "kb/topic_store.h"
#include "platform/memory_platform.h"
#include "talk/reply_selection.h"
#include "talk/word_list.h"

#include "fuzz_check.h"

using natter::fuzz::Check;

namespace {

// Mostly glyph-code letters (80h and up), so that words form and match.
std::string Glyphs(FuzzedDataProvider& in, std::size_t max) {
  std::string s = in.ConsumeRandomLengthString(max);
  for (char& c : s) {
    if ((static_cast<unsigned char>(c) & 0x60) != 0) c = static_cast<char>(c | 0x80);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using natter::Text;
  FuzzedDataProvider in(data, size);
  natter::platform::MemoryPlatform p;
  p.SetHashSeed(in.ConsumeIntegral<std::uint64_t>());
  natter::kb::TopicStore store(p);
  std::vector<std::string> keywords;
  const int topics = in.ConsumeIntegralInRange(0, 40);
  for (int i = 0; i < topics; ++i) {
    const std::string written = Glyphs(in, 30);
    const Text key = natter::kb::TopicKeyword(Text(written));
    natter::kb::TopicNode* t = store.InsertTopic(key);
    keywords.push_back(written);
    const int replies = in.ConsumeIntegralInRange(0, 3);
    for (int r = 0; r < replies; ++r) store.AppendResponce(Text(Glyphs(in, 80)), t);
  }
  for (auto pool : {natter::kb::Pool::kDefault, natter::kb::Pool::kRepeat,
                    natter::kb::Pool::kSingleWord}) {
    const int n = in.ConsumeIntegralInRange(1, 3);
    for (int r = 0; r < n; ++r) store.AppendResponce(Text(Glyphs(in, 60)), pool);
  }
  const natter::talk::ReplyTexts texts = natter::app::BuiltinReplyTexts();
  natter::talk::ReplySelector selector(p, store, texts);
  natter::talk::WordList words;
  Text previous;
  while (in.remaining_bytes() > 0) {
    std::string line = Glyphs(in, 90);
    if (!keywords.empty() && in.ConsumeBool()) {
      line += " " + keywords[in.ConsumeIntegralInRange<std::size_t>(0, keywords.size() - 1)];
    }
    Text input(line);
    natter::kb::DeleteChars(input, 139);
    natter::talk::SplitInput(input, words, store);
    Check(words.Count <= natter::talk::WordList::kMaxWords);
    for (std::uint8_t w = 1; w <= words.Count; ++w) {
      const natter::talk::WordEntry& e = words.Words[w - 1];
      Check(!e.Text.empty() && e.Text.size() <= natter::talk::WordEntry::kMax);
      Text key = e.Text;
      natter::kb::NormalizeWord(key);
      Check(e.Topic == store.FindTopic(key));
    }
    if (natter::talk::NoWords(words)) continue;
    try {
      const Text reply = selector.AnalyzeTalk(input, previous, words);
      (void)reply;
    } catch (const natter::platform::ExitRequest& e) {
      Check(e.code == 3);  // a topic without replies
      return 0;
    }
    previous = input;
  }
  return 0;
}
