// The main of every bench program: Google Benchmark's command line, with
// PairReport as the display.  Exit status 1 when a case failed in any run
// (named in the report), once every case ran.
#include <benchmark/benchmark.h>

#include "support/PairReport.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  mm::bench::PairReport report;
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return report.anyFailed() ? 1 : 0;
}
