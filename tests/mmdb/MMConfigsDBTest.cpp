// MMConfigsDB over a small MMConfigs table: reads by name, writes that
// change only existing parameters, the list in name order, and what a
// missing parameter or a failing database gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "support/TestDb.h"

namespace {

// Runs MMConfigsDB against a table that SetUp fills with three parameters before each test. Calls
// go through the shared configs object, while their effect is checked in the table itself through
// db and storedValue, so a wrong read can't hide a wrong write. The codes the tests tell apart are
// 0 for done, 100 for a parameter that isn't there, and another non-zero value for a failing
// statement.
class MMConfigsDBTest : public mm::test::DbTest {
 protected:
  void SetUp() override {
    addParam("MMS2_CONFIG_CHECK_USER_MA_RIGHT", 1, 1, "");
    addParam("MMCONFIG_SHOW_AUTO_CONTAINER", 0, 0, "Show auto containers");
    addParam("MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS", 48, 1, "");
  }
  void addParam(const std::string& name, int value, int exposed, const std::string& fallback) {
    db.insert("MMConfigs", {{"name", name},
                            {"value", int64_t{value}},
                            {"bExposeInGUI", int64_t{exposed}},
                            {"nType", int64_t{2}},
                            {"nMin", int64_t{0}},
                            {"nMax", int64_t{1000}},
                            {"nConfigSubSystemId", int64_t{1}},
                            {"fallBackValueName", fallback}});
  }
  // Gives -999 unless exactly one row has the name, so a lost or duplicated parameter fails the
  // comparison instead of passing with some row's value.
  int storedValue(const std::string& name) {
    const auto rows = db.rows("SELECT value FROM MMConfigs WHERE name = ?1", {name});
    return rows.size() == 1 ? static_cast<int>(mm::db::asInt(rows[0][0])) : -999;
  }

  // Must stay declared before configs, which is constructed from it: members are initialised in
  // the order of their declaration.
  MMDebug debug;
  MMConfigsDB configs{debug};
};

TEST_F(MMConfigsDBTest, ValueOfAParameterIsReadByName) {
  struct Case {
    const char* name;
    int code;
    int value;  // -1: left as it was
  };
  const Case cases[] = {
      {"MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS", 0, 48},
      {"mms2_config_check_user_ma_right", 0, 1},  // names compare without regard to case
      {"MMCONFIG_NOT_CONFIGURED", 100, -1},
      {"x' OR name <> '", 100, -1},  // the name is a value, never SQL
      {"", 100, -1},
      {nullptr, 100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    // Starts at a value that none of the rows holds, so a lookup that fails but still writes its
    // output is caught.
    int value = -1;
    EXPECT_EQ(configs.getConfigParamValue(c.name, value, nullptr), c.code);
    EXPECT_EQ(configs.getDBError(), c.code);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(MMConfigsDBTest, SettingChangesOnlyAnExistingParameter) {
  EXPECT_EQ(configs.setConfigParamToValue("MMCONFIG_SHOW_AUTO_CONTAINER", 1, nullptr), 0);
  EXPECT_EQ(storedValue("MMCONFIG_SHOW_AUTO_CONTAINER"), 1);
  // The other two parameters keep the values from SetUp, which shows that the update is limited to
  // the named row.
  EXPECT_EQ(storedValue("MMS2_CONFIG_CHECK_USER_MA_RIGHT"), 1);
  EXPECT_EQ(storedValue("MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS"), 48);

  EXPECT_EQ(configs.setConfigParamToValue("MMCONFIG_NOT_CONFIGURED", 5, nullptr), 100);
  EXPECT_EQ(configs.getDBError(), 100);
  // The count stays at three: setting an unknown name must not insert it.
  EXPECT_EQ(db.count("MMConfigs"), 3);
}

TEST_F(MMConfigsDBTest, RowOfAParameterComesBackWhole) {
  MMConfigs_t row;
  ASSERT_EQ(configs.getValue("MMCONFIG_SHOW_AUTO_CONTAINER", row, nullptr), 0);
  EXPECT_STREQ(row.name, "MMCONFIG_SHOW_AUTO_CONTAINER");
  EXPECT_EQ(row.value, 0);
  EXPECT_EQ(row.nType, 2);
  EXPECT_EQ(row.nMax, 1000);
  EXPECT_EQ(row.nConfigSubSystemId, 1);
  EXPECT_STREQ(row.fallBackValueName, "Show auto containers");

  MMConfigs_t untouched;
  // The row keeps its constructed state when nothing is found, hence the empty name below.
  EXPECT_EQ(configs.getValue("MMCONFIG_NOT_CONFIGURED", untouched, nullptr), 100);
  EXPECT_STREQ(untouched.name, "");
}

TEST_F(MMConfigsDBTest, ListHoldsEveryParameterInNameOrder) {
  MMConfigs_t* list = nullptr;
  int count = 0;
  ASSERT_EQ(configs.getConfigParamList(list, count, nullptr), 0);
  ASSERT_EQ(count, 3);
  // This parameter was inserted second but comes first, because "MMC" sorts before "MMS";
  // insertion order would fail here.
  EXPECT_STREQ(list[0].name, "MMCONFIG_SHOW_AUTO_CONTAINER");
  EXPECT_STREQ(list[1].name, "MMS2_CONFIG_CHECK_USER_MA_RIGHT");
  EXPECT_STREQ(list[2].name, "MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS");
  EXPECT_EQ(list[2].value, 48);
  // Frees the array and resets the caller's pointer to null, as the next line checks.
  MMConfigsDB::DeleteList(list);
  EXPECT_EQ(list, nullptr);
}

// The list is read into an array sized by the length read last time: a
// longer list grows it, a shorter one leaves rows unused; every read gives
// exactly the table's rows.
TEST_F(MMConfigsDBTest, ListOfAnyLengthAfterAnotherComesBackWhole) {
  // One configs object serves the whole loop, so each length meets what the read before it left
  // behind: 3 to 40 grows, 40 to 2 shrinks, 0 has no rows, 17 twice repeats a length, and 300
  // grows again.
  for (const int length : {3, 40, 2, 0, 17, 17, 300}) {
    SCOPED_TRACE(length);
    db.exec("DELETE FROM MMConfigs");
    // Adding 1000 keeps the numbers at four digits, so name order equals number order up to P1299.
    // With bare numbers P10 would sort before P2 and the index checks below would fail.
    for (int k = 0; k < length; ++k) addParam("MMS2_CONFIG_P" + std::to_string(1000 + k), k, k % 2, "");
    MMConfigs_t* list = nullptr;
    int count = -1;
    ASSERT_EQ(configs.getConfigParamList(list, count, nullptr), 0);
    ASSERT_EQ(count, length);
    // A null list goes with length 0 and with no other length.
    EXPECT_EQ(list == nullptr, length == 0);
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(std::string(list[k].name), "MMS2_CONFIG_P" + std::to_string(1000 + k));
      EXPECT_EQ(list[k].value, k);
      EXPECT_EQ(list[k].bExposeInGUI, k % 2);
    }
    MMConfigsDB::DeleteList(list);
  }
}

TEST_F(MMConfigsDBTest, EmptyTableGivesAnEmptyList) {
  db.exec("DELETE FROM MMConfigs");
  MMConfigs_t* list = nullptr;
  int count = -1;
  EXPECT_EQ(configs.getConfigParamList(list, count, nullptr), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, nullptr);
  // Releasing the null list of an empty read has to work, so callers need no check of their own.
  MMConfigsDB::DeleteList(list);
}

TEST_F(MMConfigsDBTest, DatabaseFailureIsLoggedAndToldApartFromAMissingParameter) {
  // Must exist before the failing call, since the logged error is counted from it at the end of
  // that check.
  mm::log::Capture capture;
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  int value = -1;
  const int code = configs.getConfigParamValue("MMS2_CONFIG_CHECK_USER_MA_RIGHT", value, nullptr);
  // Faults are cleared before further database work, so that a fault still armed can't hit a later
  // statement.
  mm::db::fault::clearFaults();
  EXPECT_NE(code, 0);
  // 100 would tell the caller that the parameter is missing, which a failing database can't know.
  EXPECT_NE(code, 100);
  EXPECT_EQ(configs.getDBError(), code);
  EXPECT_STRNE(configs.getErrorText(), "");
  EXPECT_EQ(value, -1);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "MMConfigsDB::getConfigParamValue"), 1);

  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  EXPECT_NE(configs.setConfigParamToValue("MMCONFIG_SHOW_AUTO_CONTAINER", 1, nullptr), 0);
  mm::db::fault::clearFaults();
  // Still the 0 from SetUp: the failed write left the row as it was. The read runs a statement
  // itself, so it has to come after clearFaults.
  EXPECT_EQ(storedValue("MMCONFIG_SHOW_AUTO_CONTAINER"), 0);
}

}  // namespace
