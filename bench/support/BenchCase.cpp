// Registration of bench cases and the table of their goals.
#include "support/BenchCase.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace mm::bench {
namespace {

std::map<std::string, Goal>& goals() {
  static std::map<std::string, Goal> table;
  return table;
}

// The environment variable that makes one case fail in its second run.
constexpr const char* kFailOnce = "MM_BENCH_FAIL_ONCE";

// The failures of the program's runs, each once with its count.
struct Failures {
  std::mutex mutex;
  std::vector<CaseFailure> list;
};

Failures& failures() {
  static Failures table;
  return table;
}

// The registered name of the case the calling thread runs (null outside a
// case).
thread_local const std::string* t_case = nullptr;

// FN run with the calling thread knowing its case; for the case
// MM_BENCH_FAIL_ONCE names, failing at its set-up in its second call (the
// second run of a case run by one thread; one thread of a run by several
// fails that run).
benchmark::internal::Benchmark* registerFunction(const std::string& name, CaseFn fn) {
  const char* failing = std::getenv(kFailOnce);
  const bool failOnce = failing != nullptr && name == failing;
  auto calls = std::make_shared<std::atomic<int>>(0);
  return benchmark::RegisterBenchmark(name.c_str(), [fn, name, failOnce, calls](benchmark::State& state) {
    t_case = &name;
    if (failOnce && ++*calls == 2) {
      failBeforeLoop(state, std::string("forced to fail once (") + kFailOnce + ")");
    } else {
      fn(state);
    }
    t_case = nullptr;
  });
}

}  // namespace

const Goal* goalOf(const std::string& name) {
  auto it = goals().find(name);
  return it == goals().end() ? nullptr : &it->second;
}

CaseRegistration& CaseRegistration::options(const Options& options) {
  options(fn_);
  if (raw_) options(raw_);
  return *this;
}

CaseRegistration& CaseRegistration::goal(double ratio) {
  goals()[name_].rawRatio = ratio;
  return *this;
}

CaseRegistration& CaseRegistration::threadGoal(int threads, double speedUp) {
  Goal& g = goals()[name_];
  g.threads = threads;
  g.speedUp = speedUp;
  return *this;
}

CaseRegistration& CaseRegistration::scalingGoal(int threads, double share) {
  Goal& g = goals()[name_];
  g.shareThreads = threads;
  g.rawShare = share;
  return *this;
}

CaseRegistration registerCase(const std::string& name, CaseFn fn, CaseFn raw) {
  benchmark::internal::Benchmark* case_ = registerFunction(name, fn);
  benchmark::internal::Benchmark* counterpart = raw ? registerFunction(name + kRawSuffix, raw) : nullptr;
  if (const char* fixed = std::getenv("MM_BENCH_ITERATIONS")) {
    const long iterations = std::strtol(fixed, nullptr, 10);
    if (iterations > 0) {
      case_->Iterations(iterations);
      if (counterpart) counterpart->Iterations(iterations);
    }
  }
  return CaseRegistration(name, case_, counterpart);
}

void failCase(benchmark::State& state, const std::string& why) {
  state.counters[kFailedCounter] = 1;
  state.SetLabel(why);
  const std::string name = t_case != nullptr ? *t_case : std::string("a case");
  Failures& f = failures();
  std::lock_guard<std::mutex> lock(f.mutex);
  for (CaseFailure& known : f.list) {
    if (known.name == name && known.threads == state.threads() && known.why == why) {
      ++known.count;
      return;
    }
  }
  f.list.push_back(CaseFailure{name, state.threads(), why, 1});
}

std::vector<CaseFailure> caseFailures() {
  Failures& f = failures();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.list;
}

void failBeforeLoop(benchmark::State& state, const std::string& why) {
  for (auto _ : state) {
  }
  failCase(state, why);
}

}  // namespace mm::bench
