// PairReport: what a bench program prints.  Google Benchmark's console table
// (one line per result: the median when the runs are repeated), then a
// summary that gives each result's real time per iteration and its ratios,
// measured in the same run:
//   - "x raw": its time over that of its raw counterpart (BenchCase.h) with
//     the same arguments and thread count;
//   - "x 1 thread": run by N threads, its throughput over that of its own
//     one-thread result (with real time, Google Benchmark reports wall time
//     over the iterations of every thread, so this is the time ratio 1 / N),
//     and, where the goal asks, that speed-up as a share of the raw
//     counterpart's own N-thread speed-up;
// each beside the case's goal, met or missed.  Goals never change the exit
// status: the report only reports.
//
// Thread-safety: Google Benchmark calls a reporter from its main thread only.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mm::bench {

class PairReport : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Result {
    std::string shown;     // the full name as printed
    std::string caseName;  // the registered name, "/raw" removed
    std::string key;       // the full name without the thread count and "/raw"
    bool raw = false;
    int64_t threads = 1;
    double seconds = 0;  // real time per iteration
  };

  void keep(const Run& run);
  const Result* find(const std::string& key, bool raw, int64_t threads) const;
  std::string ratios(const Result& r) const;
  // SPEEDUP, the N-thread speed-up of R, as a share of its raw counterpart's.
  std::string shareOfRaw(const Result& r, double speedUp, double share) const;

  std::vector<Result> results_;
};

}  // namespace mm::bench
