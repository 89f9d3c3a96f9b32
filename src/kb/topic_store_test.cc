#include "kb/topic_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kb/file_platform_testing.h"
#include "platform/memory_platform.h"

namespace natter::kb {
namespace {

using testing::ExitCodeOf;

const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

std::vector<std::string> Texts(const ResponceNode* n) {
  std::vector<std::string> out;
  for (; n != nullptr; n = n->Next) out.push_back(std::string(n->Text.view()));
  return out;
}

TEST(TopicStoreTest, InsertFindsAnExistingTopicAndFindMatchesExactly) {
  platform::MemoryPlatform p;
  TopicStore store(p);
  TopicNode* abc = store.InsertTopic("ABC");
  const std::size_t used = p.Memory().Used();
  EXPECT_EQ(used, sizeof(TopicNode) + 4);
  EXPECT_EQ(store.InsertTopic("ABC"), abc);
  EXPECT_EQ(p.Memory().Used(), used);  // nothing new taken
  EXPECT_EQ(store.TopicCount(), 1u);

  TopicNode* empty = store.InsertTopic(Text());
  EXPECT_NE(empty, abc);
  EXPECT_EQ(store.FindTopic(Text()), empty);
  EXPECT_EQ(store.FindTopic("ABC"), abc);
  for (const char* other : {"AB", "ABCD", "abc", "AC", "ABC "}) {
    EXPECT_EQ(store.FindTopic(other), nullptr) << other;
  }
  EXPECT_EQ(abc->Keyword.view(), "ABC");
  EXPECT_EQ(abc->Responces, nullptr);
  EXPECT_EQ(abc->UseCount, 0);
}

// However the keywords arrive (sorted ones made the old tree a chain), each
// finds its own topic, and high bytes compare as themselves.
TEST(TopicStoreTest, ManyKeywordsInAnyOrder) {
  std::vector<std::string> words;
  for (int i = 0; i < 20000; ++i) {
    std::string w = std::to_string(i);
    if (i % 3 == 0) w += '\x80';
    if (i % 5 == 0) w = std::string(1, '\xff') + w;
    words.push_back(w);
  }
  std::vector<std::string> shuffled = words;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::vector<std::string> sorted = words;
  std::sort(sorted.begin(), sorted.end());
  for (const auto* order : {&sorted, &shuffled}) {
    platform::MemoryPlatform p;
    TopicStore store(p);
    for (const std::string& w : *order) store.AppendResponce(Text(w), store.InsertTopic(Text(w)));
    ASSERT_EQ(store.TopicCount(), words.size());
    for (const std::string& w : words) {
      const TopicNode* t = store.FindTopic(Text(w));
      ASSERT_NE(t, nullptr) << w;
      EXPECT_EQ(t->Keyword.view(), w);
      EXPECT_EQ(Texts(t->Responces), std::vector<std::string>{w});
    }
    EXPECT_EQ(store.FindTopic("x"), nullptr);
  }
}

TEST(TopicStoreTest, AppendsKeepTheirOrderInTopicsAndPools) {
  platform::MemoryPlatform p;
  TopicStore store(p);
  TopicNode* t = store.InsertTopic("K");
  store.AppendResponce("r1", t);
  store.AppendResponce("d1", Pool::kDefault);
  store.AppendResponce("r2", t);
  store.AppendResponce("s1", Pool::kSingleWord);
  store.AppendResponce("d2", Pool::kDefault);
  store.AppendResponce("p1", Pool::kRepeat);
  store.AppendResponce("r3", store.InsertTopic("K"));
  EXPECT_EQ(Texts(t->Responces), (std::vector<std::string>{"r1", "r2", "r3"}));
  EXPECT_EQ(Texts(store.DefaultReplies()), (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(Texts(store.RepeatReplies()), std::vector<std::string>{"p1"});
  EXPECT_EQ(Texts(store.SingleWordReplies()), std::vector<std::string>{"s1"});

  store.ClearHeads();
  EXPECT_EQ(store.FindTopic("K"), nullptr);
  EXPECT_EQ(store.DefaultReplies(), nullptr);
  EXPECT_EQ(store.RepeatReplies(), nullptr);
  EXPECT_EQ(store.SingleWordReplies(), nullptr);
  EXPECT_NE(store.InsertTopic("K"), t);
}

TEST(PickLeastUsedTest, GivesRepliesInTurn) {
  platform::MemoryPlatform p;
  TopicStore store(p);
  EXPECT_EQ(PickLeastUsed(nullptr), nullptr);
  for (const char* r : {"a", "b", "c"}) store.AppendResponce(r, Pool::kDefault);
  std::string picked;
  for (int i = 0; i < 7; ++i) picked += PickLeastUsed(store.DefaultReplies())->Text.view();
  EXPECT_EQ(picked, "abcabca");
}

// With an 8-bit count, 255 + 1 = 0 made one reply come back about 255 times
// in a row after 255 rounds; the order stays in turn however long a run is.
TEST(PickLeastUsedTest, StaysInTurnPastTwoHundredAndFiftyFiveRounds) {
  platform::MemoryPlatform p;
  TopicStore store(p);
  for (const char* r : {"a", "b", "c"}) store.AppendResponce(r, Pool::kDefault);
  for (int round = 0; round < 600; ++round) {
    std::string picked;
    for (int i = 0; i < 3; ++i) picked += PickLeastUsed(store.DefaultReplies())->Text.view();
    ASSERT_EQ(picked, "abc") << "round " << round;
  }
  EXPECT_EQ(store.DefaultReplies()->UseCount, 600u);
}

// Nodes are counted before their texts, so which message a too-small budget
// gives tells what ran out.
TEST(TopicStoreTest, MemoryMessagesWhenTheBudgetRunsOut) {
  const struct {
    std::size_t budget;
    bool topic;  // insert a topic "KEY" (else append a reply "KEY")
    const char* message;
  } cases[] = {
      {sizeof(TopicNode) - 1, true, "NewTopic: not enough memory"},
      {sizeof(TopicNode) + 3, true, "StrGetMem: Not enough memory"},
      {sizeof(ResponceNode) - 1, false, "NewResponce: not enough memory"},
      {sizeof(ResponceNode) + 3, false, "StrGetMem: Not enough memory"},
  };
  for (const auto& c : cases) {
    platform::MemoryPlatform p;
    p.Memory().Reset(c.budget);
    TopicStore store(p);
    const int code = ExitCodeOf([&] {
      if (c.topic) {
        store.InsertTopic("KEY");
      } else {
        store.AppendResponce("KEY", Pool::kDefault);
      }
    });
    EXPECT_EQ(code, 1) << c.message;
    EXPECT_EQ(p.TrimmedRow(1), std::string("String operation error: ") + c.message);
  }
  // One byte more and both fit exactly.
  platform::MemoryPlatform p;
  p.Memory().Reset(sizeof(TopicNode) + 4 + sizeof(ResponceNode) + 4);
  TopicStore store(p);
  EXPECT_EQ(ExitCodeOf([&] { store.AppendResponce("KEY", store.InsertTopic("KEY")); }), -1);
  EXPECT_EQ(p.Memory().TotalFree(), 0u);
}

// A store big enough that its index table and its arena chunks are mapped
// from the system in huge-page blocks, and the table is rebuilt several
// times: every topic still finds its keyword and replies, and a cleared
// store starts afresh.
TEST(TopicIndexTest, PaddedHashIsTheSameHash) {
  const TopicIndex index(12345);
  std::uint8_t bytes[Text::kMax + 8];
  for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t n = 0; n <= Text::kMax; ++n) {
    // What lies after the keyword must not count.
    std::uint8_t padded[Text::kMax + 8];
    std::memcpy(padded, bytes, n);
    std::memset(padded + n, 0xA5, sizeof padded - n);
    EXPECT_EQ(index.HashPadded(padded, n), index.Hash(bytes, n)) << n;
  }
}

TEST(TopicStoreTest, ALargeStoreInMappedBlocks) {
  platform::MemoryPlatform p;
  TopicStore store(p);
  constexpr int kTopics = 200000;
  for (int i = 0; i < kTopics; ++i) {
    const Text key(std::to_string(i * 7919 % kTopics));
    store.AppendResponce(key, store.InsertTopic(key));
  }
  ASSERT_EQ(store.TopicCount(), static_cast<std::size_t>(kTopics));
  EXPECT_GE(store.MemoryBytes(), p.Memory().Used());
  for (int i = 0; i < kTopics; ++i) {
    const std::string key = std::to_string(i);
    const TopicNode* t = store.FindTopic(Text(key));
    ASSERT_NE(t, nullptr) << key;
    ASSERT_EQ(t->Keyword.view(), key);
    ASSERT_EQ(Texts(t->Responces), std::vector<std::string>{key});
  }
  EXPECT_EQ(store.FindTopic(Text(std::to_string(kTopics))), nullptr);
  store.ClearHeads();
  EXPECT_EQ(store.FindTopic("0"), nullptr);
  EXPECT_NE(store.InsertTopic("0"), nullptr);
  EXPECT_EQ(store.TopicCount(), 1u);
}

}  // namespace
}  // namespace natter::kb

namespace natter::kb {
namespace {

// Keywords that an author who knows the seed built to start their probes in
// one slot: the table changes its salt, so that no insertion probes further
// than its limit, and every keyword is still found.
TEST(TopicIndexTest, KeywordsBuiltToCollideUnderAKnownSeedKeepProbesShort) {
  platform::MemoryPlatform p;
  p.SetHashSeed(0x5eed);
  TopicStore store(p);
  store.InsertTopic("first");  // the table exists now, at its first size
  const TopicIndex& index = store.TopicTree();
  const std::size_t home = index.Home(index.Hash(Bytes("first"), 5));
  std::vector<std::string> colliding;
  for (std::uint32_t i = 0; colliding.size() < 700; ++i) {
    const std::string k = "k" + std::to_string(i);
    if (index.Home(index.Hash(Bytes(k), k.size())) == home) colliding.push_back(k);
  }
  ASSERT_GT(colliding.size(), index.ProbeLimit());  // enough to pass the limit in one run
  for (const std::string& k : colliding) store.InsertTopic(Text(k));
  EXPECT_GE(index.Resalts(), 1u);
  EXPECT_LE(index.LongestProbe(), index.ProbeLimit());
  for (const std::string& k : colliding) {
    const TopicNode* t = store.FindTopic(Text(k));
    ASSERT_NE(t, nullptr) << k;
    EXPECT_EQ(t->Keyword.view(), k);
  }
  EXPECT_EQ(store.FindTopic("k-none"), nullptr);
}

// Random keywords never make the table change its salt.
TEST(TopicIndexTest, RandomKeywordsLeaveTheSaltAlone) {
  platform::MemoryPlatform p;
  p.SetHashSeed(7);
  TopicStore store(p);
  std::mt19937_64 rng(3);
  for (int i = 0; i < 300000; ++i) store.InsertTopic(Text(std::to_string(rng())));
  EXPECT_EQ(store.TopicTree().Resalts(), 0u);
  EXPECT_LE(store.TopicTree().LongestProbe(), store.TopicTree().ProbeLimit());
}

// The seed changes every hash, and nothing that a lookup gives.
TEST(TopicIndexTest, TwoSeedsHashDifferentlyAndFindTheSame) {
  platform::MemoryPlatform a, b;
  a.SetHashSeed(1);
  b.SetHashSeed(2);
  TopicStore sa(a), sb(b);
  int differ = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string k = "w" + std::to_string(i);
    differ += sa.TopicTree().Hash(Bytes(k), k.size()) != sb.TopicTree().Hash(Bytes(k), k.size());
    sa.AppendResponce(Text("r" + k), sa.InsertTopic(Text(k)));
    sb.AppendResponce(Text("r" + k), sb.InsertTopic(Text(k)));
  }
  EXPECT_GT(differ, 990);
  for (int i = 0; i < 1200; ++i) {
    const std::string k = "w" + std::to_string(i);
    const TopicNode* ta = sa.FindTopic(Text(k));
    const TopicNode* tb = sb.FindTopic(Text(k));
    ASSERT_EQ(ta == nullptr, tb == nullptr) << k;
    if (ta != nullptr) {
      EXPECT_EQ(Texts(ta->Responces), Texts(tb->Responces));
    }
  }
}

}  // namespace
}  // namespace natter::kb
