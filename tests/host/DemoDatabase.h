// mmhost's entry run in the test's own process, and the demo database made
// with it as scripts/run makes it: the host tests that drive requests through
// the entry on the demo's rows.
//
// Thread-safety: call from the test's main thread, one entry at a time.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mm::test::host {

struct EntryRun {
  int status = -1;     // mmhost's exit status
  std::string output;  // what it printed, standard output then standard error
};

// mmhost ARGS (without the program name) run through its entry.
EntryRun runEntry(std::vector<std::string> args);

// Creates the demo database DIR/mm.db as scripts/run does (init with the
// administrator 1, outside commands recorded, the key file in DIR, then the
// rows of scripts/demo/*.sql, *.platform.sql into the platform file) and
// returns its path.  A failure fails the test.
std::string makeDemoDatabase(const std::filesystem::path& dir);

}  // namespace mm::test::host
