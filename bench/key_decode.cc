// key_decode: how KeyDecoder's time grows with its input. A pasted or piped
// line of 1 MB and of 10 MB of Persian (UTF-8) is decoded in one Feed, as
// natter-tools chat feeds a line, and in reads of 4 KiB, as the terminal
// reads them. Target: the time per byte of 10 MB at most 1.5x that of 1 MB
// (linear), in both ways.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_main.h"
#include "lettering/glyph_input.h"
#include "platform/key_decoder.h"

namespace {

std::string Line(std::size_t bytes) {
  const std::string word = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 ";  // "salam "
  std::string s;
  while (s.size() + word.size() <= bytes) s += word;
  return s;
}

void BM_Feed(benchmark::State& state) {
  const std::string line = Line(static_cast<std::size_t>(state.range(0)) << 20);
  const std::size_t piece = state.range(1) != 0 ? 4096 : line.size();
  std::vector<natter::platform::KeyStroke> keys;
  keys.reserve(line.size());
  for (auto _ : state) {
    natter::platform::KeyDecoder d(&natter::lettering::GlyphForUnicode);
    keys.clear();
    for (std::size_t at = 0; at < line.size(); at += piece) {
      d.Feed(std::string_view(line).substr(at, piece), &keys);
    }
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_Feed)
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->ArgNames({"MiB", "reads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  natter::bench::MedianRecorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  benchmark::Shutdown();
  for (int reads : {0, 1}) {
    auto get = [&](int mib) {
      auto it = rec.ms.find("BM_Feed/MiB:" + std::to_string(mib) + "/reads:" +
                            std::to_string(reads) + "/real_time");
      return it == rec.ms.end() ? 0.0 : it->second;
    };
    if (get(1) > 0) {
      std::printf("%s: 10 MiB per byte against 1 MiB per byte: %.2f (target <= 1.5)\n",
                  reads != 0 ? "4 KiB reads" : "one feed", get(10) / 10.0 / get(1));
    }
  }
  return 0;
}
