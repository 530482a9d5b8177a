// The two procedures that change cloud mount paths, the credential
// association and the pruner media agent flag, run through their bindings:
// what they answer, what they leave (read from a connection of its own), and
// how they join or stay out of a transaction; and a list object destroyed
// with rows pending, which must leave nothing open.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Db/Proc/MMMountpathCredentialAssociation.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "Db/Proc/MMSetPrunerMAForCloudMountPath.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "procs/BaseScope.h"
#include "support/TestDb.h"

namespace {

using mm::db::fault::FaultOn;
using mm::test::BaseScope;
using Rows = std::vector<std::string>;

constexpr int kMountPathEntity = 52;

// Mount paths 7 (cloud, master pool 1) and 8 (master pool 2); credentials 5
// "first-account" and 6 "second-account"; data paths 1 and 2 through drive
// pools of master pool 1, data path 3 through master pool 2's.
class CloudMountPathBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("MMMountPath", {{"MountPathId", 7}, {"MountPathTypeId", 7}, {"MasterPoolId", 1}});
    db.insert("MMMountPath", {{"MountPathId", 8}, {"MountPathTypeId", 7}, {"MasterPoolId", 2}});
    db.insert("APP_Credentials", {{"credentialId", 5}, {"credentialName", "first-account"}});
    db.insert("APP_Credentials", {{"credentialId", 6}, {"credentialName", "second-account"}});
    db.insert("MMDrivePool", {{"DrivePoolId", 11}, {"MasterPoolId", 1}});
    db.insert("MMDrivePool", {{"DrivePoolId", 12}, {"MasterPoolId", 1}});
    db.insert("MMDrivePool", {{"DrivePoolId", 21}, {"MasterPoolId", 2}});
    db.insert("MMDataPath", {{"DataPathId", 1}, {"DrivePoolId", 11}, {"Flag", 1}});
    db.insert("MMDataPath", {{"DataPathId", 2}, {"DrivePoolId", 12}, {"Flag", 4096}});
    db.insert("MMDataPath", {{"DataPathId", 3}, {"DrivePoolId", 21}, {"Flag", 2}});
  }

  // Committed associations, "credential entity-type entity-id", sorted.
  Rows associations() {
    Rows rows;
    const auto committed = db.committedRows();
    for (const std::string& row : committed.at("APP_CredentialAssoc")) {
      rows.push_back(row.substr(row.find('|') + 1));  // without the association id
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // Committed flags of data paths 1, 2 and 3.
  Rows flags() { return db.committedRows().at("MMDataPath"); }
};

std::string associate(int mountPath, int credential, DBtran* tran = nullptr) {
  MMMountpathCredentialAssociation call(tran);
  call.setValues(mountPath, credential, kMountPathEntity);
  const int code = getOneRow(&call, false, -1, 0);
  if (code != 0) return "code " + std::to_string(code);
  return std::to_string(call.getDataPtr()->o_result) + " '" + call.getDataPtr()->o_oldCredentialName + "'";
}

int setPruner(int mountPath, DBtran* tran = nullptr) {
  MMSetPrunerMAForCloudMountPath call(tran);
  call.setValues(mountPath);
  const int code = getOneRow(&call, false, -1, 0);
  return code != 0 ? 1000 + code : call.getDataPtr()->o_retCode;
}

// In order, each on the state the one before left.
TEST_F(CloudMountPathBodies, CredentialAssociationAnswersAndLeavesWhatItSays) {
  struct Case {
    const char* what;
    int mountPath, credential;
    const char* answer;
    Rows after;  // committed associations
  };
  const Case cases[] = {
      {"a fresh association", 7, 5, "0 ''", {"5|52|7"}},
      {"the same credential again: nothing recorded", 7, 5, "-3 ''", {"5|52|7"}},
      {"a replacement names the credential it replaced", 7, 6, "1 'first-account'", {"6|52|7"}},
      {"an unknown mount path: nothing changed", 99, 5, "-1 ''", {"6|52|7"}},
      {"an unknown credential: nothing changed", 7, 99, "-2 ''", {"6|52|7"}},
      {"another mount path, its own association", 8, 5, "0 ''", {"5|52|8", "6|52|7"}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    db.exec("DELETE FROM APP_CredentialAssoc");
    for (const Case& c : cases) {
      EXPECT_EQ(associate(c.mountPath, c.credential), c.answer) << c.what;
      EXPECT_EQ(associations(), c.after) << c.what;
    }
  }
}

TEST_F(CloudMountPathBodies, ReplacingACredentialThatNoLongerExistsNamesNone) {
  db.insert("APP_CredentialAssoc", {{"credentialId", 40}, {"entityType", kMountPathEntity}, {"entityId", 7}});
  EXPECT_EQ(associate(7, 5), "1 ''");
  EXPECT_EQ(associations(), Rows{"5|52|7"});
}

TEST_F(CloudMountPathBodies, PrunerFlagOnTheDataPathsOfTheMountPathsMasterPool) {
  const Rows before = flags();
  EXPECT_EQ(setPruner(99), -1);  // unknown mount path
  EXPECT_EQ(flags(), before);
  EXPECT_EQ(setPruner(7), 0);
  // The bit joins the flags of data paths 1 and 2 and leaves path 2's as it was.
  EXPECT_EQ(flags(), (Rows{"0|11|0|4097|0|1|0|0|0|0|0|0", "0|12|0|4096|0|2|0|0|0|0|0|0", "0|21|0|2|0|3|0|0|0|0|0|0"}));
  EXPECT_EQ(setPruner(7), 0);  // again: the same state
  EXPECT_EQ(db.committedCount("MMDataPath", "Flag & 4096 <> 0"), 2);
  db.insert("MMMountPath", {{"MountPathId", 9}, {"MountPathTypeId", 7}});  // no master pool
  EXPECT_EQ(setPruner(9), 0);
  EXPECT_EQ(db.committedCount("MMDataPath", "Flag & 4096 <> 0"), 2);
}

// A fault after the body's first write, or in its commit, leaves nothing of it.
TEST_F(CloudMountPathBodies, AFaultLeavesNoHalfWrittenChange) {
  db.insert("APP_CredentialAssoc", {{"credentialId", 5}, {"entityType", kMountPathEntity}, {"entityId", 7}});
  const auto before = db.committedRows();
  for (FaultOn on : {FaultOn::Statement, FaultOn::Commit}) {
    const std::string what = on == FaultOn::Statement ? "second statement" : "commit";
    // The pruner body: its update, then its answer.
    mm::db::fault::failNth(on, on == FaultOn::Statement ? 2 : 1);
    EXPECT_EQ(setPruner(7), 1000 + mm::db::kErrInjected) << what;
    mm::db::fault::clearFaults();
    // The association: what stands before, then its write.
    mm::db::fault::failNth(on, on == FaultOn::Statement ? 2 : 1);
    EXPECT_EQ(associate(7, 6), "code " + std::to_string(mm::db::kErrInjected)) << what;
    mm::db::fault::clearFaults();
    EXPECT_EQ(db.committedRows(), before) << what;
  }
}

// Without a transaction the change is committed when the fetch returns; built
// on a transaction, or run while the thread has one open, it goes with that
// transaction's commit or rollback.
TEST_F(CloudMountPathBodies, WritesCommitAtOnceOrGoWithTheTransactionTheyJoin) {
  EXPECT_EQ(associate(7, 5), "0 ''");
  EXPECT_EQ(associations(), Rows{"5|52|7"});
  EXPECT_EQ(setPruner(7), 0);
  EXPECT_EQ(db.committedCount("MMDataPath", "Flag & 4096 <> 0"), 2);

  for (bool passed : {true, false}) {
    for (bool commit : {false, true}) {
      const std::string what = std::string(passed ? "built on" : "run inside") + " a transaction that " +
                               (commit ? "commits" : "rolls back");
      db.exec("UPDATE MMDataPath SET Flag = 0");
      const Rows before = associations();
      DBtran tran;
      ASSERT_EQ(tran.startTran(), 0);
      EXPECT_EQ(associate(8, 6, passed ? &tran : nullptr), "0 ''") << what;
      EXPECT_EQ(setPruner(8, passed ? &tran : nullptr), 0) << what;
      EXPECT_EQ(associations(), before) << what << ": nothing committed yet";
      EXPECT_EQ(db.committedCount("MMDataPath", "Flag & 4096 <> 0"), 0) << what;
      ASSERT_EQ(commit ? tran.commitTran() : tran.rollbackTran(), 0) << what;
      EXPECT_EQ(db.committedCount("APP_CredentialAssoc", "entityId = 8"), commit ? 1 : 0) << what;
      EXPECT_EQ(db.committedCount("MMDataPath", "DataPathId = 3 AND Flag & 4096 <> 0"), commit ? 1 : 0) << what;
      db.exec("DELETE FROM APP_CredentialAssoc WHERE entityId = 8");
    }
  }
}

// A view that stops at the first row destroys the object with rows pending;
// another connection can write at once (it would fail, not wait: no busy
// time-out is set on it).
TEST_F(CloudMountPathBodies, ListDestroyedWithRowsPendingLeavesNothingOpen) {
  db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryTypeId", 3}});
  db.exec("UPDATE MMMountPath SET LibraryId = 3");
  {
    MMS2getMountPathListForLib list(nullptr);
    list.setValues(3);
    int count = 0;
    ASSERT_EQ(getNextRow(&list, &count, -1, 0), 0);
    EXPECT_EQ(list.getDataPtr()->o_mountPathId, 7);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(other, "UPDATE MMMountPath SET IsEnabled = 1 WHERE MountPathId = 8", nullptr, nullptr,
                         &message),
            SQLITE_OK)
      << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close_v2(other);
  EXPECT_EQ(db.count("MMMountPath", "IsEnabled = 1"), 1);
}

}  // namespace
