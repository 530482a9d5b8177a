// Registration of bench cases and the table of their goals.
#include "support/BenchCase.h"

#include <cstdlib>
#include <map>

namespace mm::bench {
namespace {

std::map<std::string, Goal>& goals() {
  static std::map<std::string, Goal> table;
  return table;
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
  benchmark::internal::Benchmark* case_ = benchmark::RegisterBenchmark(name.c_str(), fn);
  benchmark::internal::Benchmark* counterpart =
      raw ? benchmark::RegisterBenchmark((name + kRawSuffix).c_str(), raw) : nullptr;
  if (const char* fixed = std::getenv("MM_BENCH_ITERATIONS")) {
    const long iterations = std::strtol(fixed, nullptr, 10);
    if (iterations > 0) {
      case_->Iterations(iterations);
      if (counterpart) counterpart->Iterations(iterations);
    }
  }
  return CaseRegistration(name, case_, counterpart);
}

void skipBeforeLoop(benchmark::State& state, const std::string& why) {
  for (auto _ : state) {
  }
  state.SkipWithError(why.c_str());
}

}  // namespace mm::bench
