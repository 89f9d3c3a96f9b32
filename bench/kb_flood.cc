// kb_flood: a knowledge base built to flood the topic index, against one of
// random keywords of the same count and shape.
//
// The colliding file's 200,000 keywords are chosen (by trying candidates)
// so that, under one fixed seed, every probe for them starts in the same
// slot of the index's first table, and so in the same small stretch of
// every larger one: the file an attacker who knew the seed would write.
// Three loads are timed: random keywords; the colliding file under a seed
// of the system's random source, as every run of natter has; and the
// colliding file under the very seed it was built for, where only the
// index's probe bound (a new salt when a probe runs long) keeps it fast.
// Target: each colliding load at most 2x the random one.
//
//   kb_flood --data_dir=DIR [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_main.h"
#include "kb/get_db.h"
#include "kb/topic_store.h"
#include "platform/memory_platform.h"

namespace {

using natter::Text;
namespace kb = natter::kb;

constexpr std::size_t kTopics = 200000;
// The seed the colliding file is built against.
constexpr std::uint64_t kBuiltSeed = 0x5eed;

std::string g_data_dir = "kb_flood_data";

std::string RandomGlyphs(std::mt19937_64& rng, std::size_t n) {
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>(0x80 + rng() % 127);
  return s;
}

// A topic line's keyword: glyph-code letters, then a number in letters A-P
// so that all differ.
std::string Numbered(const std::string& front, std::uint64_t number) {
  std::string k = front;
  do {
    k += static_cast<char>('A' + number % 16);
    number /= 16;
  } while (number != 0);
  return k;
}

std::string Path(bool colliding) {
  return g_data_dir + (colliding ? "/flood_colliding_" : "/flood_random_") +
         std::to_string(kTopics) + ".kb";
}

void WriteFile(const std::string& path, const std::vector<std::string>& keywords) {
  std::mt19937_64 rng(7);  // the same replies in both files
  std::string out;
  out.reserve(keywords.size() * 160);
  for (const std::string& k : keywords) {
    out.push_back('>');
    out.append(k);
    out.append("\r\n");
    for (int r = 0; r < 3; ++r) {
      out.push_back(':');
      out.append(RandomGlyphs(rng, 20 + rng() % 41));
      out.append("\r\n");
    }
  }
  std::filesystem::create_directories(g_data_dir);
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

void MakeFiles() {
  if (std::filesystem::exists(Path(true)) && std::filesystem::exists(Path(false))) return;
  std::mt19937_64 rng(kTopics);
  std::vector<std::string> random_keys;
  for (std::size_t i = 0; i < kTopics; ++i) {
    random_keys.push_back(Numbered(RandomGlyphs(rng, 2 + rng() % 5), i));
  }
  WriteFile(Path(false), random_keys);

  // Candidates in the same shape, kept when their probe starts where the
  // first one's does, in the first table under kBuiltSeed.
  natter::platform::MemoryPlatform p;
  p.SetHashSeed(kBuiltSeed);
  kb::TopicStore store(p);
  store.InsertTopic("x");  // makes the first table
  const kb::TopicIndex& index = store.TopicTree();
  std::vector<std::string> colliding;
  std::size_t home = 0;
  std::uint8_t key[Text::kMax];
  for (std::uint64_t n = 0; colliding.size() < kTopics; ++n) {
    const std::string k = Numbered("\x8d\xa1", n);
    const std::size_t size =
        kb::MakeTopicKeyword({reinterpret_cast<const std::uint8_t*>(k.data()), k.size()}, key);
    const std::size_t h = index.Home(index.Hash(key, size));
    if (colliding.empty()) home = h;
    if (h == home) colliding.push_back(k);
  }
  WriteFile(Path(true), colliding);
}

// kind 0: random keywords; 1: colliding, a random seed; 2: colliding, the
// seed they were built for.
void BM_LoadFlood(benchmark::State& state) {
  MakeFiles();
  const int kind = static_cast<int>(state.range(0));
  const std::string path = Path(kind != 0);
  double resalts = 0, longest = 0;
  for (auto _ : state) {
    auto p = std::make_unique<natter::platform::MemoryPlatform>();
    p->SetHashSeed(kind == 2 ? kBuiltSeed : natter::platform::SystemHashSeed());
    auto store = std::make_unique<kb::TopicStore>(*p);
    kb::GetDB(*p, Text(path), *store);
    state.PauseTiming();
    resalts = store->TopicTree().Resalts();
    longest = static_cast<double>(store->TopicTree().LongestProbe());
    benchmark::DoNotOptimize(store->TopicCount());
    store.reset();
    p.reset();
    state.ResumeTiming();
  }
  state.counters["resalts"] = resalts;
  state.counters["longest_probe"] = longest;
}
BENCHMARK(BM_LoadFlood)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!natter::bench::TakeDataDir(argc, argv, "kb_flood", &g_data_dir)) return 2;
  natter::bench::MedianRecorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  benchmark::Shutdown();
  auto get = [&](int kind) {
    auto it = rec.ms.find("BM_LoadFlood/kind:" + std::to_string(kind) + "/real_time");
    return it == rec.ms.end() ? 0.0 : it->second;
  };
  const double random = get(0), seeded = get(1), known = get(2);
  if (random > 0) {
    std::printf("\n| %zu topics | random keywords | colliding, random seed | colliding, known seed |\n"
                "|---|---:|---:|---:|\n| load, ms | %.1f | %.1f | %.1f |\n"
                "| against random | 1.00 | %.2f | %.2f |\n\nTarget: at most 2.00.\n",
                kTopics, random, seeded, known, seeded / random, known / random);
  }
  return 0;
}
