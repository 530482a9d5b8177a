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
// each beside the case's goal, met or missed; and the machine's load average
// (/proc/loadavg) when the program started and when it ended, since on a
// shared machine the figures mean little without it.  Goals never change
// the exit status: the report only reports.  A case that failed in any run
// (a repetition among them, whose line Google Benchmark's table leaves out
// behind the median) is shown with its error when it fails and listed by
// name with its error at the end; the program's exit status says so
// (anyFailed()), once every other case ran.
//
// Thread-safety: Google Benchmark calls a reporter from its main thread only.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mm::bench {

struct Goal;

class PairReport : public benchmark::ConsoleReporter {
 public:
  PairReport();
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;
  // True when a case failed in any of its runs.
  bool anyFailed() const;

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
  // Both thread goals of GOAL: its speed-up, or its share of the raw
  // counterpart's speed-up where that stays below the speed-up asked.
  std::string eitherGoal(const Result& r, double speedUp, const Goal& goal) const;

  std::vector<Result> results_;
  // Each run Google Benchmark itself reported erred: its full name and
  // error (the failures of the cases are failCase's: BenchCase.h).
  std::vector<std::pair<std::string, std::string>> harnessErrors_;
  std::string loadAtStart_;
};

// The 1, 5 and 15 minute load averages of the machine, as /proc/loadavg
// gives them ("" where there is none).
std::string loadAverage();

}  // namespace mm::bench
