// The deduplication configuration, move and maintenance families beyond their
// description rows (drive_families_test.cpp) and integer inputs
// (call_binding_test.cpp): their text and 64-bit inputs on both database
// bases, the three names of the policy procedures, the stamp that is not
// digits, and new row structs cleared whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Db/Proc/MMCanDDBMoveRun.h"
#include "Db/Proc/MMGetDDBEnginesOnMountPath.h"
#include "Db/Proc/MMGetDDBHostsWithoutDDBSubClient.h"
#include "Db/Proc/MMRemoveDDBSubStore.h"
#include "Db/Proc/MMS2CleanupStoreAndSubStoreInfo.h"
#include "Db/Proc/MMS2ConfigureSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMUpdateSIDBStore.h"
#include "Db/Proc/MM_DDBMoveCheckISBackupOrAuxCopyRunning.h"
#include "Db/Proc/MM_getDdbMoveStatusOfSubStore.h"
#include "Db/Proc/archCopyUseGlobalDedupe.h"
#include "Db/Proc/archUpdateGlobalDependentEncryption.h"
#include "Db/TableFamilyDesc.h"
#include "procs/BaseScope.h"
#include "procs/EmptyRow.h"
#include "procs/QueryFormat.h"

namespace {

using mm::test::BaseScope;
using mm::test::expectFixedTextsClearedWhole;

// The update bound with store names NAME and ALIAS and recognisable values
// elsewhere: 64-bit inputs beyond 32 bits at 16, 20, 21 and 26.
std::unique_ptr<DBtable> update(const std::string& name, const std::string& alias) {
  auto p = std::make_unique<MMUpdateSIDBStore>(nullptr);
  // Places count from 1 in this call and from 0 in boundInputs(), so input 16 here is
  // boundInputs()[15] in the checks below. A change to this list has to be carried into
  // kUpdateText and into the expected kinds.
  p->setValues(5, name.c_str(), alias.c_str(), 2, 12, 3, 4, 7, 9, 30, 6, 41, 42, 7, -1, 5000000000LL, 100, 1, 0x2002,
               400LL << 20, 9000000000LL, 500, 800, 3, 777, 0xcLL << 32);
  return p;
}

// What update("a", "bc") must format to: the inputs in order without spaces, texts in single
// quotes, numbers in decimal. 0x2002 becomes 8194, 400LL << 20 becomes 419430400 and 0xcLL << 32
// becomes 51539607552.
const char* const kUpdateText =
    "5,'a','bc',2,12,3,4,7,9,30,6,41,42,7,-1,5000000000,100,1,8194,419430400,9000000000,500,800,3,777,51539607552";

// The four single quotes of the declaration have to be doubled inside an SQL literal, while the
// double quotes round 12 stay as they are.
const std::string kDeclared = "<?xml version='1.0' encoding='utf-8'?><EVGui_ParallelDedupConfigReq copyId=\"12\"/>";
// The leading quote would close an SQL literal, so this text shows whether the input stays one
// value: doubled on the old base, bound unchanged on the new one.
const std::string kInjected = "' OR 1=1 --";

TEST(DedupConfigFamilies, OldBaseMakesRoomForTheTextsAndFormatsEveryInput) {
  using mm::test::given;
  // The third entry of a row is the length of the texts before quotes are doubled, plus a fixed
  // amount per procedure: 19 for configure, 4 for the two that take a single text, 417 for update.
  // O'Brien counts 7 although it is written with 8 characters, and (a, bc) counts 1 + 2 = 3.
  mm::test::expectProceduresFormatOnOldBase({
      {"configure (x, 0)", [] { return given<MMS2ConfigureSIDBStoreAndSubStoreInfo>("x", 0); }, 1 + 19, "'x',0"},
      {"configure (declaration in single quotes, 0)",
       [] { return given<MMS2ConfigureSIDBStoreAndSubStoreInfo>(kDeclared.c_str(), 0); }, kDeclared.size() + 19,
       "'<?xml version=''1.0'' encoding=''utf-8''?><EVGui_ParallelDedupConfigReq copyId=\"12\"/>',0"},
      {"move may run (' OR 1=1 --)", [] { return given<MMCanDDBMoveRun>(kInjected.c_str()); },
       kInjected.size() + 4, "''' OR 1=1 --'"},
      {"move status (x)", [] { return given<MM_getDdbMoveStatusOfSubStore>("x"); }, 5, "'x'"},
      {"update (a, bc)", [] { return update("a", "bc"); }, 3 + 417, kUpdateText},
      {"update (O'Brien, '')", [] { return update("O'Brien", ""); }, 7 + 417,
       "5,'O''Brien','',2,12,3,4,7,9,30,6,41,42,7,-1,5000000000,100,1,8194,419430400,9000000000,500,800,3,777,"
       "51539607552"},
  });
}

TEST(DedupConfigFamilies, NewBaseBindsWholeTextsAndSixtyFourBitValuesInTheirPlaces) {
  BaseScope base(1);
  for (const std::string& text : {kDeclared, kInjected}) {
    std::unique_ptr<DBtable> configure = mm::test::given<MMS2ConfigureSIDBStoreAndSubStoreInfo>(text.c_str(), 0);
    ASSERT_EQ(configure->boundInputCount(), 2u);
    // The kind is asserted before the cast on the next line, because a static_cast to KVDB_string
    // from another kind of value would be undefined behaviour.
    ASSERT_EQ(configure->boundInputs()[0]->getDataType(), 6);
    EXPECT_EQ(static_cast<const KVDB_string*>(configure->boundInputs()[0])->value(), text);
    // The values are bound beside the statement, so no text is formatted and no quote needs
    // doubling.
    EXPECT_EQ(configure->formattedText(), "");
  }
  std::unique_ptr<DBtable> p = update("a", "bc");
  ASSERT_EQ(p->boundInputCount(), 26u);
  EXPECT_TRUE(p->m_ownsInputs);
  std::vector<int> kinds;
  for (const KVDBDataTypeBase* value : p->boundInputs()) kinds.push_back(value->getDataType());
  std::vector<int> expected(26, 1);
  expected[1] = expected[2] = 6;
  // Index 19 holds 419430400, which would also fit in 32 bits, so it is the kind and not the value
  // that shows a 64-bit binding there.
  expected[15] = expected[19] = expected[20] = expected[25] = 4;
  EXPECT_EQ(kinds, expected);
  // The cast is unchecked: pass only places whose expected kind above is 4.
  const auto int64At = [&](size_t i) { return static_cast<const KVDBInt64*>(p->boundInputs()[i])->value(); };
  // Cut to its low 32 bits this value would read 705032704, and the one at index 25 would read 0.
  EXPECT_EQ(int64At(15), 5000000000LL);
  EXPECT_EQ(int64At(19), 400LL << 20);
  EXPECT_EQ(int64At(20), 9000000000LL);
  EXPECT_EQ(int64At(25), 0xcLL << 32);
  EXPECT_EQ(static_cast<const KVDB_string*>(p->boundInputs()[2])->value(), "bc");
}

// The policy procedures give the database's name to their base, and the
// class name to their descriptor and log line.
TEST(DedupConfigFamilies, PolicyProceduresKeepTheDatabaseNameOnlyForTheirBase) {
  BaseScope base(1);
  ArchCopyUseGlobalDedupe dedupe(nullptr);
  // The two spellings differ only in the case of the first letter, so these comparisons must stay
  // case-sensitive.
  EXPECT_STREQ(dedupe.getTableName(), "archCopyUseGlobalDedupe");
  EXPECT_STREQ(dedupe.m_description, "Procedure ArchCopyUseGlobalDedupe");
  EXPECT_EQ(ArchCopyUseGlobalDedupe_t2().getTableName(), "ArchCopyUseGlobalDedupe");
  ArchUpdateGlobalDependentEncryption encryption(nullptr);
  EXPECT_STREQ(encryption.getTableName(), "archUpdateGlobalDependentEncryption");
  EXPECT_STREQ(encryption.m_description, "Procedure ArchUpdateGlobalDependentEncryption");
  EXPECT_EQ(ArchUpdateGlobalDependentEncryption_t2().getTableName(), "ArchUpdateGlobalDependentEncryption");
  // The std::string makes this a comparison of characters; two plain char pointers would be
  // compared by address.
  EXPECT_EQ(ArchCopyUseGlobalDedupe::family().headerPath, std::string("include/Db/Proc/archCopyUseGlobalDedupe.h"));
  MMRemoveDDBSubStore remove(nullptr);
  EXPECT_STREQ(remove.m_revision, "v1.8.12.2.68.1");
  EXPECT_STREQ(remove.getTableName(), "MMRemoveDDBSubStore");
}

// Built over storage full of 0xff, a row struct clears every byte of its
// fixed texts (the 513-byte host name included), not only the first.
TEST(DedupConfigFamilies, NewRowStructsAreClearedWhole) {
  expectFixedTextsClearedWhole<MMGetDDBHostsWithoutDDBSubClient_t>(MMGetDDBHostsWithoutDDBSubClient::family());
  expectFixedTextsClearedWhole<MMRemoveDDBSubStore_t>(MMRemoveDDBSubStore::family());
  expectFixedTextsClearedWhole<MMS2ConfigureSIDBStoreAndSubStoreInfo_t>(
      MMS2ConfigureSIDBStoreAndSubStoreInfo::family());
  expectFixedTextsClearedWhole<MMS2CleanupStoreAndSubStoreInfo_t>(MMS2CleanupStoreAndSubStoreInfo::family());
  expectFixedTextsClearedWhole<MMCanDDBMoveRun_t>(MMCanDDBMoveRun::family());
  expectFixedTextsClearedWhole<MMGetDDBEnginesOnMountPath_t>(MMGetDDBEnginesOnMountPath::family());
  // 512 characters and the terminator. Code that copies into these arrays depends on the sizes, so
  // a change here changes where long texts are cut.
  EXPECT_EQ(sizeof(MMGetDDBHostsWithoutDDBSubClient_t::o_MAClientName), 513u);
  EXPECT_EQ(sizeof(MMS2ConfigureSIDBStoreAndSubStoreInfo_t::o_errorStr), 4097u);
  EXPECT_EQ(sizeof(MMS2CleanupStoreAndSubStoreInfo_t::o_errorStr), 256u);

  EXPECT_EQ(MMUpdateSIDBStore_t().o_SIDBStoreId, 0);
  EXPECT_EQ(ArchCopyUseGlobalDedupe_t().o_retVal, 0);
  EXPECT_EQ(ArchUpdateGlobalDependentEncryption_t().o_retcode, 0);
  EXPECT_EQ(MM_DDBMoveCheckISBackupOrAuxCopyRunning_t().JobId, 0);
  // The pointer has to start null because the row frees it when destroyed; an uninitialised one
  // would be freed as garbage.
  EXPECT_EQ(MM_getDdbMoveStatusOfSubStore_t().o_substoreAndStatusXml, nullptr);
  MM_getDdbMoveStatusOfSubStore_t owned;  // the row frees its heap text (the sanitizer build sees a leak)
  // The row owns the array from this assignment on, so the test must not delete it as well.
  owned.o_substoreAndStatusXml = new char[4]{'x', 'm', 'l', '\0'};
}

}  // namespace
