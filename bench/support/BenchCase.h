// Registration of bench cases, their raw counterparts and their goals.
//
// A case is a Google Benchmark function registered under a name
// "area/what/detail" (for example "db/family_read/MMMedia").  Its raw
// counterpart does the same work on the same data without our code (plain
// SQLite, plain pugixml, a plain loop) and is registered under the case's
// name followed by "/raw".  The report of the program (PairReport.h) pairs
// each result with the result of its counterpart that has the same
// arguments and thread count, measured in the same run, and each result run
// by several threads with its own one-thread result.
//
//   const bool kRegistered = [] {
//     mm::bench::registerCase("db/family_read/MMMedia", readThroughFamily, readRaw)
//         .options([](benchmark::internal::Benchmark* b) { b->ThreadRange(1, 8)->UseRealTime(); })
//         .goal(1.5)
//         .threadGoal(8, 6.0);
//     return true;
//   }();
//
// With the environment variable MM_BENCH_ITERATIONS=N every case and raw
// counterpart runs exactly N iterations (per thread) instead of as many as
// its time settings ask: for instruction counts under callgrind, where the
// difference between two runs of N1 and N2 iterations over N2 - N1 is the
// cost of one iteration, its set-up taken out.
//
// Thread-safety: register during static initialization or before the
// benchmarks run; goals are read by the report afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace mm::bench {

using CaseFn = void (*)(benchmark::State&);
using Options = std::function<void(benchmark::internal::Benchmark*)>;

// The suffix that names a raw counterpart.
inline constexpr const char* kRawSuffix = "/raw";

// What the report compares a case's results with.
struct Goal {
  double rawRatio = 0;  // on one thread, case time / raw time must stay at or below this (0: none)
  int threads = 0;      // run by this many threads ...
  double speedUp = 0;   // ... the case must reach this many times its one-thread throughput
  int shareThreads = 0;    // run by this many threads ...
  double rawShare = 0;     // ... its speed-up must reach this share of its raw counterpart's
};

// The goal of the case NAME (without suffixes), or null.
const Goal* goalOf(const std::string& name);

class CaseRegistration {
 public:
  CaseRegistration(std::string name, benchmark::internal::Benchmark* fn, benchmark::internal::Benchmark* raw)
      : name_(std::move(name)), fn_(fn), raw_(raw) {}
  // Applies OPTIONS to the case and its raw counterpart alike (arguments,
  // thread counts, time unit), so that their results pair.
  CaseRegistration& options(const Options& options);
  // The case should take at most RATIO times its raw counterpart's time.
  CaseRegistration& goal(double ratio);
  // Run by THREADS threads, the case should reach SPEEDUP times its
  // one-thread throughput.
  CaseRegistration& threadGoal(int threads, double speedUp);
  // Run by THREADS threads, the case's speed-up over its one thread should
  // reach SHARE times the speed-up its raw counterpart reaches in the same
  // run (a goal that holds whatever share of the cores the machine gives).
  CaseRegistration& scalingGoal(int threads, double share);

 private:
  std::string name_;
  benchmark::internal::Benchmark* fn_;
  benchmark::internal::Benchmark* raw_;  // null when the case has no counterpart
};

// Registers FN as the case NAME and RAW (when given) as NAME + "/raw".
CaseRegistration registerCase(const std::string& name, CaseFn fn, CaseFn raw = nullptr);

// Fails a case whose set-up failed, before its timed loop: the loop is run
// empty first, then the case is skipped with WHY, which the report names.
// Google Benchmark 1.7.1 checks that every repetition of a case ran as many
// iterations as the first before it looks at an error (ComputeStats), and
// ends the whole program when one did not: a repetition skipped before its
// loop counts none.  A failure inside the loop skips and breaks
// (SkipWithError then counts the repetition's iterations as run), one after
// the loop only skips.  REQUIRES: STATE's loop has not started.
void skipBeforeLoop(benchmark::State& state, const std::string& why);

}  // namespace mm::bench
