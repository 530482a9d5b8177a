// host_setting(name) in SQL: every connection of the layer answers the host
// setting's text (NULL when unset), so a body compares with the administrator
// id without a native body; the answer follows setHostSetting and a reopen.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/BodyRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/SqlExec.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

// "Is user ?1 the administrator?": unset or 0 names nobody, so user 0 never matches.
const char* kIsAdmin = "SELECT NULLIF(CAST(host_setting('AdminUserId') AS INTEGER), 0) IS ?1";

struct AdminCase {
  const char* setting;  // null: unset
  int64_t user;
  int64_t isAdmin;
};

const AdminCase kAdminCases[] = {
    {nullptr, 0, 0}, {nullptr, 7, 0}, {"0", 0, 0}, {"0", 7, 0}, {"7", 7, 1}, {"7", 0, 0}, {"7", 8, 0},
};

class HostSettingSql : public mm::test::DbTest {};

TEST_F(HostSettingSql, EveryConnectionComparesWithTheAdministratorId) {
  registerSqlBody("TestIsAdmin", std::string(kIsAdmin) + " AS isAdmin;");
  for (const AdminCase& c : kAdminCases) {
    const std::string what = std::string(c.setting ? c.setting : "unset") + ", user " + std::to_string(c.user);
    if (c.setting) {
      ASSERT_EQ(setHostSetting("AdminUserId", c.setting), 0);
    }
    for (DbFile file : {DbFile::Main, DbFile::Platform}) {
      SqlResult r = execSql(file, kIsAdmin, {c.user});
      ASSERT_EQ(r.code, 0) << what << ": " << r.error;
      EXPECT_EQ(asInt(r.rows[0][0]), c.isAdmin) << what;
    }
    ReadSession session;
    SqlResult r = session.exec(kIsAdmin, {c.user});
    ASSERT_EQ(r.code, 0) << what << ": " << r.error;
    EXPECT_EQ(asInt(r.rows[0][0]), c.isAdmin) << what;
    std::vector<SqlRow> rows;
    std::string error;
    ASSERT_EQ(runBody("TestIsAdmin", {c.user}, 0, rows, error), 0) << error;
    EXPECT_EQ(asInt(rows[0][0]), c.isAdmin) << what;
  }
}

TEST_F(HostSettingSql, UnsetIsNullAndNamesCompareWithoutCase) {
  SqlResult r = execSql(DbFile::Main, "SELECT host_setting('NoSuchSetting') IS NULL, host_setting(NULL) IS NULL");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(asInt(r.rows[0][0]), 1);
  EXPECT_EQ(asInt(r.rows[0][1]), 1);
  ASSERT_EQ(setHostSetting("KeyFilePath", "/etc/mm/key"), 0);
  r = execSql(DbFile::Main, "SELECT host_setting('keyfilepath')");
  EXPECT_EQ(asText(r.rows[0][0]), "/etc/mm/key");
  EXPECT_EQ(hostSetting("KEYFILEPATH", "none"), "/etc/mm/key");
}

TEST_F(HostSettingSql, AReopenedDatabaseAnswersItsOwnSettings) {
  ASSERT_EQ(setHostSetting("AdminUserId", "7"), 0);
  mm::test::TestDb other;  // opened as the process database now
  SqlResult r = execSql(DbFile::Main, "SELECT host_setting('AdminUserId') IS NULL");
  ASSERT_EQ(r.code, 0) << r.error;
  EXPECT_EQ(asInt(r.rows[0][0]), 1);
  ASSERT_EQ(setHostSetting("AdminUserId", "9"), 0);
  EXPECT_EQ(hostSettingInt("AdminUserId", 0), 9);
}

}  // namespace
