// The display of a bench program: the console table and the ratio summary.
#include "support/PairReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <tuple>

#include "support/BenchCase.h"

namespace mm::bench {
namespace {

// Google Benchmark 1.8 replaced the error flag of a run by a skip state.
template <typename R>
bool erred(const R& run) {
  if constexpr (requires { run.error_occurred; }) {
    return run.error_occurred;
  } else {
    return run.skipped != decltype(run.skipped){};
  }
}

template <typename R>
std::string errorOf(const R& run) {
  if constexpr (requires { run.error_message; }) {
    return run.error_message;
  } else {
    return run.skip_message;
  }
}

// A run that failed: marked by failCase (BenchCase.h), or erred in Google
// Benchmark's own way (a failure of the harness itself).
bool failed(const benchmark::BenchmarkReporter::Run& run) {
  const auto mark = run.counters.find(kFailedCounter);
  return erred(run) || (mark != run.counters.end() && mark->second.value > 0);
}

// The registered name of RESULT's case (with "/raw" for a raw counterpart).
std::string registeredName(const std::string& caseName, bool raw) { return raw ? caseName + kRawSuffix : caseName; }

double secondsPerUnit(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return 1e-9;
    case benchmark::kMicrosecond: return 1e-6;
    case benchmark::kMillisecond: return 1e-3;
    case benchmark::kSecond: return 1.0;
  }
  return 1e-9;
}

std::string formatTime(double seconds) {
  static const struct {
    double scale;
    const char* unit;
  } kUnits[] = {{1.0, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}};
  for (const auto& u : kUnits) {
    if (seconds >= u.scale || u.scale == 1e-9) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3g %s", seconds / u.scale, u.unit);
      return text;
    }
  }
  return "";
}

std::string formatRatio(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  if (!(file >> one >> five >> fifteen)) return "";
  return one + " " + five + " " + fifteen;
}

PairReport::PairReport() : loadAtStart_(loadAverage()) {}

void PairReport::ReportRuns(const std::vector<Run>& runs) {
  // Repeated runs are shown and paired by their median alone, which Google
  // Benchmark reports after the repetitions.
  // A failed run is shown whatever it is, and kept for the list of failures.
  std::vector<Run> shown;
  for (const Run& run : runs) {
    const bool repeated = run.run_type == Run::RT_Iteration && run.repetitions > 1;
    const bool otherAggregate = run.run_type == Run::RT_Aggregate && run.aggregate_name != "median";
    const bool failedRun = run.run_type == Run::RT_Iteration && failed(run);
    // Google Benchmark's own errors; those of failCase are kept there.
    if (failedRun && erred(run)) harnessErrors_.emplace_back(run.benchmark_name(), errorOf(run));
    if (failedRun || (!repeated && !otherAggregate)) shown.push_back(run);
  }
  if (shown.empty()) return;
  ConsoleReporter::ReportRuns(shown);
  for (const Run& run : shown) keep(run);
}

bool PairReport::anyFailed() const { return !harnessErrors_.empty() || !caseFailures().empty(); }

void PairReport::keep(const Run& run) {
  if (failed(run) || run.iterations <= 0) return;
  Result r;
  benchmark::BenchmarkName name = run.run_name;
  r.shown = name.str();
  r.raw = endsWith(name.function_name, kRawSuffix);
  if (r.raw) name.function_name.resize(name.function_name.size() - std::string(kRawSuffix).size());
  r.caseName = name.function_name;
  name.threads.clear();
  r.key = name.str();
  r.threads = run.threads;
  r.seconds = run.GetAdjustedRealTime() * secondsPerUnit(run.time_unit);
  results_.push_back(std::move(r));
}

const PairReport::Result* PairReport::find(const std::string& key, bool raw, int64_t threads) const {
  for (const Result& r : results_)
    if (r.key == key && r.raw == raw && r.threads == threads) return &r;
  return nullptr;
}

std::string PairReport::ratios(const Result& r) const {
  const Goal* goal = r.raw ? nullptr : goalOf(r.caseName);
  std::string out;
  if (!r.raw) {
    if (const Result* raw = find(r.key, true, r.threads); raw && raw->seconds > 0) {
      const double ratio = r.seconds / raw->seconds;
      out += formatRatio(ratio) + " raw";
      // The ratio's goal is one thread's: several threads share the cores
      // with each other, and their ratio is only shown.
      if (goal && goal->rawRatio > 0 && r.threads == 1)
        out += " (goal " + formatRatio(goal->rawRatio) + ": " + (ratio <= goal->rawRatio ? "met" : "missed") + ")";
    }
  }
  if (r.threads > 1) {
    if (const Result* one = find(r.key, r.raw, 1); one && r.seconds > 0) {
      const double speedUp = one->seconds / r.seconds;
      if (!out.empty()) out += "   ";
      out += formatRatio(speedUp) + " 1 thread";
      const bool both = goal && goal->threads == r.threads && goal->shareThreads == r.threads;
      if (both) {
        out += eitherGoal(r, speedUp, *goal);
      } else {
        if (goal && goal->threads == r.threads)
          out += " (goal " + formatRatio(goal->speedUp) + ": " + (speedUp >= goal->speedUp ? "met" : "missed") + ")";
        if (goal && goal->shareThreads == r.threads) out += shareOfRaw(r, speedUp, goal->rawShare);
      }
    }
  }
  return out;
}

std::string PairReport::shareOfRaw(const Result& r, double speedUp, double share) const {
  const Result* raw = find(r.key, true, r.threads);
  const Result* rawOne = find(r.key, true, 1);
  if (raw == nullptr || rawOne == nullptr || raw->seconds <= 0) return "";
  const double rawSpeedUp = rawOne->seconds / raw->seconds;
  char text[96];
  std::snprintf(text, sizeof text, " (%.2f of raw's %.2fx; goal %.2f: %s)", speedUp / rawSpeedUp, rawSpeedUp, share,
                speedUp >= share * rawSpeedUp ? "met" : "missed");
  return text;
}

std::string PairReport::eitherGoal(const Result& r, double speedUp, const Goal& goal) const {
  const Result* raw = find(r.key, true, r.threads);
  const Result* rawOne = find(r.key, true, 1);
  char text[160];
  if (raw == nullptr || rawOne == nullptr || raw->seconds <= 0) {
    std::snprintf(text, sizeof text, " (goal %.2fx: %s)", goal.speedUp, speedUp >= goal.speedUp ? "met" : "missed");
    return text;
  }
  // The speed-up asked of the case; where the raw replay itself stays below
  // it in this run, the given share of the raw replay's speed-up instead.
  const double rawSpeedUp = rawOne->seconds / raw->seconds;
  const bool byShare = rawSpeedUp < goal.speedUp;
  if (byShare) {
    std::snprintf(text, sizeof text, " (%.2f of raw's %.2fx; goal %.2f of raw's, raw below %.2fx: %s)",
                  speedUp / rawSpeedUp, rawSpeedUp, goal.rawShare, goal.speedUp,
                  speedUp >= goal.rawShare * rawSpeedUp ? "met" : "missed");
  } else {
    std::snprintf(text, sizeof text, " (raw's %.2fx; goal %.2fx: %s)", rawSpeedUp, goal.speedUp,
                  speedUp >= goal.speedUp ? "met" : "missed");
  }
  return text;
}

void PairReport::Finalize() {
  ConsoleReporter::Finalize();
  std::ostream& out = GetOutputStream();
  const std::vector<CaseFailure> failures = caseFailures();
  if (!failures.empty() || !harnessErrors_.empty()) {
    out << "\nFailed cases (no figure below; every other case ran):\n";
    for (const CaseFailure& f : failures) {
      out << "  " << f.name;
      if (f.threads > 1) out << " (" << f.threads << " threads)";
      out << ": " << f.why;
      if (f.count > 1) out << " (" << f.count << " times)";
      out << '\n';
    }
    for (const auto& [name, error] : harnessErrors_) out << "  " << name << ": " << error << '\n';
  }
  // A case that failed in any run has no figure: its median would count the
  // run that did nothing, or a run found after its failure.
  std::erase_if(results_, [&](const Result& r) {
    const std::string name = registeredName(r.caseName, r.raw);
    return std::any_of(failures.begin(), failures.end(), [&](const CaseFailure& f) { return f.name == name; });
  });
  if (results_.empty()) {
    out.flush();
    return;
  }
  // Interleaved repetitions arrive in random order; the summary keeps each
  // case beside its raw counterpart, thread counts ascending.
  std::stable_sort(results_.begin(), results_.end(), [](const Result& a, const Result& b) {
    return std::tie(a.caseName, a.raw, a.threads, a.key) < std::tie(b.caseName, b.raw, b.threads, b.key);
  });
  size_t width = 0;
  for (const Result& r : results_) width = r.shown.size() > width ? r.shown.size() : width;
  out << "\nSummary: real time per iteration; ratios measured in this run; load average " << loadAtStart_
      << " at the start, " << loadAverage() << " at the end\n";
  for (const Result& r : results_) {
    char line[64];
    std::snprintf(line, sizeof line, " %10s   ", formatTime(r.seconds).c_str());
    out << r.shown << std::string(width - r.shown.size(), ' ') << line << ratios(r) << '\n';
  }
  out.flush();
}

}  // namespace mm::bench
