// The databases the oracles judge every request on (fuzz/FuzzDatabase.cpp,
// one per kind of request), put back as built: each is a database of ours at
// today's schema, as the open finds it, and stores in both files the version
// of the last schema step (platform/db/SchemaSteps.cpp).  A version raised
// with no step of its own stamps them, and every database the build makes or
// brings forward, with a version that no step brings: the step that later
// takes that version would then be skipped for all of them, and their tables
// would never come.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "oracles/RequestCorpus.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/SchemaVersion.h"
#include "support/EarlierSchema.h"

namespace mm::test {
namespace {

TEST(OracleDatabase, EachIsOursAndStoresTheVersionOfTheLastSchemaStep) {
  ASSERT_FALSE(mm::db::schemaSteps().empty());
  const int lastStep = mm::db::schemaSteps().back().version;
  for (const CorpusKind kind : {CorpusKind::Demo, CorpusKind::HostCall, CorpusKind::XmlRequest}) {
    CorpusRequest request;
    request.kind = kind;
    const std::string path = restoredDatabase(request);
    for (const auto& [file, type] : {std::pair{path, mm::db::DbFile::Main},
                                     std::pair{path + ".platform", mm::db::DbFile::Platform}}) {
      std::string why;
      EXPECT_EQ(mm::db::databaseFileState(file, type, &why), mm::db::FileState::Ours) << file << " " << why;
      EXPECT_EQ(storedSchemaVersion(file), lastStep)
          << file << ": the schema version it stores (kSchemaVersion, " << mm::db::kSchemaVersion
          << ") is not the version of the last step of platform/db/SchemaSteps.cpp";
    }
  }
}

}  // namespace
}  // namespace mm::test
