// mmhost's entry in process and the demo database (DemoDatabase.h).
#include "DemoDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "host/Commands.h"
#include "DatabaseFiles.h"

namespace mm::test::host {

// Runs mmhost's entry inside the test process and builds the demo database through it.
// makeDemoDatabase first has init create the database files, then loads the demo scripts into them
// with execute, since the rows need the tables to exist.
EntryRun runEntry(std::vector<std::string> args) {
  args.insert(args.begin(), "mmhost");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // argv ends with a null pointer as in a real main; the count passed below leaves it out.
  argv.push_back(nullptr);
  std::ostringstream out, err;
  EntryRun run;
  run.status = mm::host::hostMain(static_cast<int>(args.size()), argv.data(), out, err);
  run.output = out.str() + err.str();
  return run;
}

std::string makeDemoDatabase(const std::filesystem::path& dir) {
  const std::string db = (dir / "mm.db").string();
  const EntryRun init = runEntry({"init", "--db", db, "--admin-user", "1", "--run-commands", "0", "--key-file",
                                  (dir / "mm.key").string()});
  EXPECT_EQ(init.status, 0) << init.output;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MM_SOURCE_DIR) / "scripts" / "demo"))
    if (e.path().extension() == ".sql") files.push_back(e.path());
  // Directory iteration has no set order, so sorting makes the scripts load in path order on each
  // run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& f : files) {
    const std::string name = f.filename().string();
    const bool platform = name.size() > 13 && name.compare(name.size() - 13, 13, ".platform.sql") == 0;
    execute(platform ? db + ".platform" : db, readFile(f));
  }
  return db;
}

}  // namespace mm::test::host
