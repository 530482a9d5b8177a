// The steps of the schema (SchemaVersion.h): the step from no version, and
// each change of the schema of a database file as the SQL that brings a file
// of the version before it to its own.  A step's SQL stays as it was when the
// step was made, whatever db/sqlite/schema/ says later: a later change is a
// later step.  A change of db/sqlite/schema/ or of a bound table's family
// adds a step here and raises kSchemaVersion (tests/db/schema_version_test.cpp
// holds today's schema to the fingerprint its version names).
#include "platform/db/SchemaVersion.h"

#include <algorithm>

namespace mm::db {
namespace {

// Versions were first stored at version 1: a file without one is at most at
// that version, whatever steps came later.
constexpr int kLastVersionWithoutStamp = 1;

}  // namespace

// The step from no version.  A file of ours made before versions were
// stored holds every table of version 0, and version 1's tables of records
// too when it was made after they came: its version is that of the last
// such step whose tables it holds, with each earlier one's.
int versionWithoutStamp(DbFile file, const std::vector<std::string>& present) {
  int version = 0;
  for (const SchemaStep& step : schemaSteps()) {
    if (step.file != file || step.version > kLastVersionWithoutStamp) continue;
    const bool holdsAll = std::all_of(step.tables.begin(), step.tables.end(), [&](const std::string& table) {
      return std::binary_search(present.begin(), present.end(), table);
    });
    if (!holdsAll) break;
    version = step.version;
  }
  return version;
}

const std::vector<SchemaStep>& schemaSteps() {
  static const std::vector<SchemaStep> steps = {
      // Version 1 brings the records a commit makes committed with its change
      // (PendingRecords.h): the main file's records on their way to the
      // platform file...
      {1, DbFile::Main, {"PendingPlatformRecords"},
       "CREATE TABLE PendingPlatformRecords (\n"
       "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
       "  tag TEXT NOT NULL,\n"
       "  what TEXT NOT NULL,\n"
       "  statement TEXT NOT NULL,\n"
       "  params BLOB NOT NULL\n"
       ");"},
      // ... and the platform file's ids of the records it holds already.
      {1, DbFile::Platform, {"MovedPlatformRecords"},
       "CREATE TABLE MovedPlatformRecords (\n"
       "  id INTEGER PRIMARY KEY\n"
       ");"},
  };
  return steps;
}

}  // namespace mm::db
