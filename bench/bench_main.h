// What the benchmark programs share: a reporter that keeps each
// benchmark's median real time for the program's own summary, and the one
// option the programs take besides Google Benchmark's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace natter::bench {

// Prints as the console reporter does and keeps, by run name, the adjusted
// real time of each benchmark (with repetitions, of its median).
class MedianRecorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      ms[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Takes --data_dir=DIR from the arguments Google Benchmark left; false
// (with a message naming `program`) on any other argument.
inline bool TakeDataDir(int argc, char** argv, const char* program, std::string* data_dir) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--data_dir=", 0) == 0) {
      *data_dir = arg.substr(11);
    } else {
      std::fprintf(stderr, "%s: unknown argument %s\n", program, argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace natter::bench
