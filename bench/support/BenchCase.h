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
// With MM_BENCH_FAIL_ONCE=NAME the case (or raw counterpart) registered as
// NAME fails once, at its set-up in its second call (its second run when one
// thread runs it), as a case failing under load would: the report names it
// with its error and the other cases run on.
//
// Thread-safety: register during static initialization or before the
// benchmarks run; goals are read by the report afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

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

// The counter that marks a failed run (failCase).
inline constexpr const char* kFailedCounter = "failed";

// Marks the run of STATE failed with WHY, once its loop ran to its end: the
// counter kFailedCounter set and WHY as the run's label, and the failure
// kept for the report (caseFailures), which names the case and leaves it
// out of its figures: also a run Google Benchmark does not report (one of
// the runs that find a case's iteration count) is named.  Google Benchmark's
// own error (SkipWithError) is not used: 1.7.1 checks that every repetition
// of a case ran as many iterations as the first before it looks at an error
// and ends the whole program when one did not, and it crashes computing the
// statistics of repetitions one of which erred.  A failure inside the loop
// lets the loop run out empty (every repetition counts the same
// iterations, and a thread that left early would keep the others waiting at
// the loop's end), then calls this.
void failCase(benchmark::State& state, const std::string& why);
// Fails a case whose set-up failed: its loop run empty first, then
// failCase.  REQUIRES: STATE's loop has not started.
void failBeforeLoop(benchmark::State& state, const std::string& why);

// A case that failed: its registered name, the threads of the failed run,
// the error, and in how many of its threads' runs it failed so.
struct CaseFailure {
  std::string name;
  int threads = 1;
  std::string why;
  int count = 0;
};
// Every failure of the program so far, in the order they first came.
std::vector<CaseFailure> caseFailures();

}  // namespace mm::bench
