// Every demo request and every seed of the request fuzz targets, run against
// the real bodies and procedures on its database put back as built, as its
// own user and as each user of kOracleUsers:
//   - no row that no right of that user covers may change (the rights
//     oracle);
//   - as its own user, it must not answer the database's failure ("The
//     information could not be read from or written to the database.") nor
//     log "statement failed", unless its name says it should (a name holding
//     "db_failure" or "database failure"), and a demo request ends with the
//     exit status scripts/run expects of it;
//   - as any user, a handler registered as reading writes no row of the main
//     file: the data layer refuses such a write (and fails the request), and
//     its count of refused writes must not move.
// The requests are split into kParts tests, so `ctest -j` spreads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RequestUsers.h"
#include "fuzz/oracles/RightsOracle.h"
#include "oracles/RequestCorpus.h"
#include "platform/db/LayerCounts.h"

namespace mm::test {
namespace {

constexpr int kParts = 24;
constexpr const char* kDatabaseFailure = "The information could not be read from or written to the database.";

bool nameAllowsDatabaseFailure(const std::string& name) {
  return name.find("db_failure") != std::string::npos || name.find("database failure") != std::string::npos;
}

class CorpusOracle : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    mm::oracle::installChangeHook();
    mm::log::setQuiet(true);
  }
};

TEST_P(CorpusOracle, EveryRequestAnswersAndChangesOnlyWhatItsUserMay) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  const char* dump = std::getenv("MM_ORACLE_DUMP");
  std::ofstream dumpFile;
  if (dump) dumpFile.open(std::string(dump) + "." + std::to_string(GetParam()), std::ios::trunc);
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kParts) {
    const CorpusRequest& request = all[i];
    SCOPED_TRACE(request.name);
    // Its own user first (the served run), then each oracle user.
    std::vector<int> users = {request.user};
    users.insert(users.end(), std::begin(mm::oracle::kOracleUsers), std::end(mm::oracle::kOracleUsers));
    for (size_t k = 0; k < users.size(); ++k) {
      const int user = users[k];
      const std::string db = restoredDatabase(request);
      std::vector<mm::oracle::RowChange> changes;
      std::string error;
      CorpusRun run;
      const uint64_t refusedBefore = mm::db::readingRequestWritesRefused();
      {
        const mm::oracle::ChangeWatch watch(db);
        run = runRequest(request, user, db);
        changes = watch.changes(error);
      }
      ASSERT_EQ(error, "");
      EXPECT_EQ(mm::db::readingRequestWritesRefused(), refusedBefore)
          << commandLine(request, user) << "\nwrote the main file, but its handler is registered as reading";
      if (k == 0) {
        if (!nameAllowsDatabaseFailure(request.name)) {
          EXPECT_EQ(run.out.find(kDatabaseFailure), std::string::npos)
              << commandLine(request, user) << " answered the database failure:\n" << run.out;
          for (const mm::log::Line& line : run.log)
            EXPECT_EQ(line.text.find("statement failed"), std::string::npos)
                << commandLine(request, user) << " logged: " << line.tag << " " << line.text;
        }
        if (request.expectedStatus >= 0) {
          EXPECT_EQ(run.status, request.expectedStatus) << commandLine(request, user) << "\n" << run.out << run.err;
        }
      }
      if (dumpFile.is_open())
        for (const mm::oracle::RowChange& change : changes)
          dumpFile << request.name << "\t" << user << "\t" << change.describe() << "\n";
      const std::vector<std::string> bypasses = mm::oracle::rightsViolations(changes, user, db, &error);
      ASSERT_EQ(error, "");
      EXPECT_TRUE(bypasses.empty()) << commandLine(request, user) << "\nchanged rows no right of user " << user
                                    << " covers:\n  " << mm::oracle::joinLines(bypasses);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, CorpusOracle, ::testing::Range(0, kParts));

}  // namespace
}  // namespace mm::test
