// kb_load: how fast GetDB loads a knowledge base, against a plain buffered
// read of the same file that only counts its lines, and how much memory the
// store takes for what it holds.
//
// Knowledge bases of 1,000, 100,000 and 1,000,000 topics with three replies
// each are generated once (glyph-code keywords and replies, DOS line ends)
// into --data_dir, with the topics in random order and sorted by their
// normalised keyword. After the runs a summary compares each load with the
// plain read of its file and sorted with random order, and gives the store's
// memory against 2 x the bytes of its texts + 16 bytes a node.
//
//   kb_load --data_dir=DIR [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_main.h"
#include "kb/arena.h"
#include "kb/get_db.h"
#include "kb/marked_line_reader.h"
#include "kb/topic_store.h"
#include "platform/files.h"
#include "platform/memory_platform.h"

namespace {

using natter::Text;
namespace kb = natter::kb;

std::string g_data_dir = "kb_load_data";

// What a generated file holds, for the memory figure.
struct FileFacts {
  std::string path;
  std::size_t text_bytes = 0;  // keywords (as stored) and replies
  std::size_t nodes = 0;       // topics and replies
  std::size_t counted = 0;     // what the store counts off the budget
  std::size_t file_bytes = 0;
};

struct Topic {
  std::string line;   // the keyword as written
  std::string key;    // the keyword as stored, the sort key
  std::string replies[3];
};

std::string RandomGlyphs(std::mt19937_64& rng, std::size_t n, bool spaces) {
  std::string s(n, ' ');
  for (char& c : s) {
    const unsigned r = static_cast<unsigned>(rng() % 128);
    c = (spaces && r < 16) ? ' ' : static_cast<char>(0x80 + r % 127);
  }
  return s;
}

// Keyword: a few random glyph-code letters, then the topic's number in
// letters A-P, so that every keyword is distinct even after normalisation.
std::string Keyword(std::mt19937_64& rng, std::size_t number) {
  std::string k = RandomGlyphs(rng, 2 + rng() % 5, false);
  do {
    k += static_cast<char>('A' + number % 16);
    number /= 16;
  } while (number != 0);
  return k;
}

FileFacts MakeFile(std::size_t topics, bool sorted) {
  FileFacts facts;
  facts.path =
      g_data_dir + "/kb_" + std::to_string(topics) + (sorted ? "_sorted" : "_random") + ".kb";
  std::mt19937_64 rng(topics);  // the same topics for both orders
  std::vector<Topic> all(topics);
  for (std::size_t i = 0; i < topics; ++i) {
    all[i].line = Keyword(rng, i);
    all[i].key = kb::TopicKeyword(Text(all[i].line)).str();
    for (std::string& r : all[i].replies) r = RandomGlyphs(rng, 20 + rng() % 41, true);
    facts.text_bytes += all[i].key.size();
    for (const std::string& r : all[i].replies) facts.text_bytes += r.size();
    facts.nodes += 4;
    facts.counted += sizeof(kb::TopicNode) + 3 * sizeof(kb::ResponceNode) + all[i].key.size() + 1;
    for (const std::string& r : all[i].replies) facts.counted += r.size() + 1;
  }
  if (sorted) {
    std::sort(all.begin(), all.end(), [](const Topic& a, const Topic& b) {
      return std::lexicographical_compare(
          a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
          [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
          });
    });
  } else {
    std::shuffle(all.begin(), all.end(), rng);
  }
  std::error_code ec;
  if (std::filesystem::exists(facts.path, ec)) {
    facts.file_bytes = std::filesystem::file_size(facts.path);
    return facts;
  }
  std::filesystem::create_directories(g_data_dir);
  std::string out;
  out.reserve(topics * 160);
  for (const Topic& t : all) {
    out += ">" + t.line + "\r\n";
    for (const std::string& r : t.replies) out += ":" + r + "\r\n";
  }
  std::ofstream(facts.path, std::ios::binary)
      .write(out.data(), static_cast<std::streamsize>(out.size()));
  facts.file_bytes = out.size();
  return facts;
}

const FileFacts& Facts(std::size_t topics, bool sorted) {
  static std::map<std::pair<std::size_t, bool>, FileFacts> made;
  auto key = std::make_pair(topics, sorted);
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, MakeFile(topics, sorted)).first;
  return it->second;
}

void BM_PlainRead(benchmark::State& state) {
  const FileFacts& f = Facts(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  std::vector<char> buffer(std::size_t{1} << 16);
  for (auto _ : state) {
    int error = 0;
    auto file = natter::platform::OpenPosixInput(f.path, &error);
    std::size_t lines = 0;
    for (long n; (n = file->Read(buffer.data(), buffer.size(), &error)) > 0;) {
      lines += static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + n, '\n'));
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.file_bytes));
}

// The shared line reader alone: the part of a load that only reads.
void BM_ReadMarkedLines(benchmark::State& state) {
  const FileFacts& f = Facts(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    int error = 0;
    auto file = natter::platform::OpenPosixInput(f.path, &error);
    kb::MarkedLineReader reader(*file, kb::kMaxKbText);
    kb::MarkedLine line;
    std::size_t bytes = 0;
    while (reader.Next(&line)) bytes += line.bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.file_bytes));
}

// Fresh memory alone: an arena taking as many bytes as a load of the file
// counts off the budget, in 4 KiB blocks, each block written. This is the
// part of a load that the kernel spends providing and clearing pages.
void BM_FreshMemory(benchmark::State& state) {
  const FileFacts& f = Facts(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    auto arena = std::make_unique<kb::Arena>();
    for (std::size_t taken = 0; taken < f.counted; taken += 4096) {
      auto* block = static_cast<char*>(arena->Allocate(4096, 1));
      block[0] = 1;
      benchmark::DoNotOptimize(block);
    }
    state.PauseTiming();
    arena.reset();
    state.ResumeTiming();
  }
}

void BM_Load(benchmark::State& state) {
  const FileFacts& f = Facts(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  double store_bytes = 0;
  for (auto _ : state) {
    auto p = std::make_unique<natter::platform::MemoryPlatform>();
    auto store = std::make_unique<kb::TopicStore>(*p);
    kb::GetDB(*p, Text(f.path), *store);
    state.PauseTiming();  // freeing the store is not part of loading
    store_bytes = static_cast<double>(store->MemoryBytes());
    benchmark::DoNotOptimize(store->TopicCount());
    store.reset();
    p.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.file_bytes));
  state.counters["store_MiB"] = store_bytes / (1 << 20);
  state.counters["mem_ratio"] = store_bytes / (2.0 * static_cast<double>(f.text_bytes) +
                                               16.0 * static_cast<double>(f.nodes));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t topics : {1000, 100000, 1000000}) {
    for (std::int64_t sorted : {0, 1}) b->Args({topics, sorted});
  }
  b->ArgNames({"topics", "sorted"})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_PlainRead)->Apply(Sizes);
BENCHMARK(BM_ReadMarkedLines)->Apply(Sizes);
BENCHMARK(BM_FreshMemory)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(Sizes);

// Keeps every run's time and counters for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double ms;
    double mem_ratio;
  };
  std::map<std::string, Result> results;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions, the median stands for the benchmark.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      auto it = r.counters.find("mem_ratio");
      results[r.run_name.str()] = {r.GetAdjustedRealTime(),
                                   it == r.counters.end() ? 0.0 : double(it->second)};
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

std::string Name(const char* bench, long topics, int sorted) {
  return std::string(bench) + "/topics:" + std::to_string(topics) + "/sorted:" +
         std::to_string(sorted) + "/real_time";
}

void Summary(const Recorder& rec) {
  std::printf(
      "\n| topics | load/read random | load/read sorted | sorted/random | memory/limit "
      "| lines/read | fresh/read |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  for (long topics : {1000L, 100000L, 1000000L}) {
    auto get = [&](const char* b, int s) {
      auto it = rec.results.find(Name(b, topics, s));
      return it == rec.results.end() ? Recorder::Result{0, 0} : it->second;
    };
    const auto read_r = get("BM_PlainRead", 0), read_s = get("BM_PlainRead", 1);
    const auto load_r = get("BM_Load", 0), load_s = get("BM_Load", 1);
    const auto lines_r = get("BM_ReadMarkedLines", 0);
    const auto fresh_r = get("BM_FreshMemory", 0);
    if (read_r.ms == 0 || read_s.ms == 0 || load_r.ms == 0 || load_s.ms == 0) continue;
    std::printf("| %ld | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", topics,
                load_r.ms / read_r.ms, load_s.ms / read_s.ms, load_s.ms / load_r.ms,
                std::max(load_r.mem_ratio, load_s.mem_ratio), lines_r.ms / read_r.ms,
                fresh_r.ms / read_r.ms);
  }
  std::printf("\nTargets: load/read <= 3, sorted/random <= 1.5, memory/limit <= 1.\n"
              "lines/read: the marked-line reader alone against the plain read (random order).\n"
              "fresh/read: providing the store's fresh memory alone against the plain read.\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!natter::bench::TakeDataDir(argc, argv, "kb_load", &g_data_dir)) return 2;
  Recorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  benchmark::Shutdown();
  Summary(rec);
  return 0;
}
