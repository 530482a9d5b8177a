// The storage policy, application and client bindings read rows with the
// where clauses their callers use: a policy by id or by one of its copies, a
// copy by policy and name, an application of a client with and without the
// status test, the applications carrying a named sub-client attribute, and a
// client by id.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_SubClientProp.h"
#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include "platform/db/DBtable.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlValue;

// Widens any integer argument to int64_t first, so a plain int such as 7 and a 64-bit value such
// as 1LL << 40 reach SqlValue as the same type.
SqlValue num(long long value) { return SqlValue(int64_t{value}); }
// Builds a std::string before wrapping it, so the literal is stored as text. The pointer must not
// be null; a column meant to be NULL is left out of the insert instead.
SqlValue text(const char* value) { return SqlValue(std::string(value)); }

// The test parameter is the value given to DBtable::b_newDBBase, so each TEST_P body runs once per
// base. googletest builds a new fixture for each run, so rows inserted by one test never reach
// another.
class PolicyApplicationClientTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The switch is static and shared by all bindings in the process, so it is set before the test
    // body makes its first one.
    DBtable::b_newDBBase = GetParam();
    // Policy 1 has no description here, which PolicyByIdAndByOneOfItsCopies relies on to see how a
    // NULL text reads. Its defaultCopy of 11 is the id of the copy inserted below.
    db.insert("archGroup", {{"id", num(1)},
                            {"name", text("SP gold")},
                            {"defaultCopy", num(11)},
                            {"flags", num(0x100)},
                            {"TimeZone", text("UTC")},
                            {"logSP", num(2)}});
    db.insert("archGroup",
              {{"id", num(2)}, {"name", text("SP logs")}, {"description", text("logs")}});
    // Both large values need more than 32 bits: the low 32 bits of 1LL << 33 and of 1LL << 40 are
    // all zero, so a read cut down to int would give 0. endTime is left out on purpose for the
    // read that expects 0.
    db.insert("archGroupCopy", {{"id", num(11)},
                                {"archGroupId", num(1)},
                                {"name", text("Primary")},
                                {"startTime", num(1LL << 33)},
                                {"extendedFlags", num(1LL << 40)}});
    db.insert("archGroupCopy",
              {{"id", num(12)}, {"archGroupId", num(1)}, {"name", text("Bob's copy")}});
    // Policy 2 also has a copy named Primary, so a look-up by name alone would be ambiguous and
    // the archGroupId condition has to decide.
    db.insert("archGroupCopy", {{"id", num(21)},
                                {"archGroupId", num(2)},
                                {"name", text("Primary")},
                                {"dedupeFlags", num(0x40000)}});
  }
  // Puts the switch back to 1, since it outlives the fixture and tests that do not set it
  // themselves would otherwise inherit the last parameter.
  void TearDown() override { DBtable::b_newDBBase = 1; }

  // The id of the copy named NAME of POLICY, 0 when there is none.
  int copyId(int policy, const char* name) {
    ArchGroupCopy copy(nullptr);
    // The quotes around %s belong to the clause and the name is passed raw. EXPECT is used because
    // the ASSERT macros return without a value, which does not compile in a function returning
    // int.
    EXPECT_EQ(copy.setWhere("archGroupId = %d AND name = '%s'", policy, name), 0);
    const int code = getOneRow(&copy, false, -1, 0);
    EXPECT_TRUE(code == 0 || code == 100) << copy.getErrorStr(code);
    // An error code also returns 0 here, but the EXPECT above has then already failed the test, so
    // in a passing run 0 means that no row matched.
    return code == 0 ? copy.getDataPtr()->id : 0;
  }

  mm::test::TestDb db;
};

TEST_P(PolicyApplicationClientTables, PolicyByIdAndByOneOfItsCopies) {
  ArchGroup byId(nullptr);
  ASSERT_EQ(byId.setWhere("id = %d", 1), 0);
  ASSERT_EQ(getOneRow(&byId, false, -1, 0), 0);
  // A reference into the binding's own row buffer, so it is usable only while byId lives and would
  // show another row after a further read.
  const ArchGroup_t& policy = *byId.getDataPtr();
  EXPECT_STREQ(policy.name, "SP gold");
  EXPECT_EQ(policy.defaultCopy, 11);
  EXPECT_EQ(policy.flags & 0x100, 0x100);
  EXPECT_STREQ(policy.TimeZone, "UTC");
  EXPECT_EQ(policy.logSP, 2);
  // The NULL column comes back as a null pointer, not as an empty string.
  EXPECT_EQ(policy.description, nullptr);

  // Pairs of copy id and owning policy, with 0 for no policy. Copy 12 leads to policy 1 although
  // that policy's defaultCopy is 11, so the subquery follows archGroupId. Copy 99 does not exist:
  // the subquery gives NULL, id = NULL matches nothing and the read returns 100.
  for (const auto& [copy, expected] :
       std::vector<std::pair<int, int>>{{11, 1}, {12, 1}, {21, 2}, {99, 0}}) {
    ArchGroup byCopy(nullptr);
    ASSERT_EQ(byCopy.setWhere("id = (SELECT archGroupId FROM archGroupCopy WHERE id = %d)", copy),
              0);
    const int code = getOneRow(&byCopy, false, -1, 0);
    ASSERT_EQ(code, expected ? 0 : 100) << "copy " << copy << ": " << byCopy.getErrorStr(code);
    if (expected) {
      EXPECT_EQ(byCopy.getDataPtr()->id, expected) << "copy " << copy;
    }
  }
}

TEST_P(PolicyApplicationClientTables, CopyByPolicyAndName) {
  struct Case {
    int policy;
    const char* name;
    int expected;
  };
  // Pasted in unescaped, x' OR '1'='1 would make the condition true for every copy, and Primary'
  // -- would comment out the closing quote and find copy 11. Both must give 0, because the text is
  // compared as a name.
  const Case cases[] = {
      {1, "Primary", 11},    {2, "Primary", 21},      // the same name under another policy
      {1, "PRIMARY", 11},                             // names compare without regard to case
      {1, "Bob's copy", 12},                          // a quote in the name is a character of it
      {3, "Primary", 0},     {1, "x' OR '1'='1", 0},  // request text never becomes SQL
      {1, "Primary' --", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(copyId(c.policy, c.name), c.expected) << c.name;

  ArchGroupCopy copy(nullptr);
  ASSERT_EQ(copy.setWhere("id = %d", 11), 0);
  ASSERT_EQ(getOneRow(&copy, false, -1, 0), 0);
  EXPECT_EQ(copy.getDataPtr()->startTime, 1LL << 33);
  EXPECT_EQ(copy.getDataPtr()->extendedFlags, 1LL << 40);
  EXPECT_EQ(copy.getDataPtr()->endTime, 0);
}

// The status-tested look-up passes over an application whose status has
// bit 4 set; the plain one finds it.
TEST_P(PolicyApplicationClientTables, ApplicationOfAClientWithAndWithoutTheStatusTest) {
  struct Case {
    int status;
    bool foundWhenTested;
  };
  // The test is status & 4: 3 (0011) and 8 (1000) give 0 and are found, while 5 (0101) and 12
  // (1100) give 4 and are passed over. Other bits must not matter.
  const Case cases[] = {{0, true}, {3, true}, {4, false}, {5, false}, {8, true}, {12, false}};
  // Rows of earlier cases stay in the table, so each case takes the next id, from 101 up, and its
  // look-ups name that id.
  int id = 100;
  for (const Case& c : cases) {
    ++id;
    db.insert("APP_Application", {{"id", num(id)},
                                  {"clientId", num(7)},
                                  {"subclientStatus", num(c.status)},
                                  {"dataArchGrpID", num(1)},
                                  {"logArchGrpID", num(2)}});
    APP_Application plain(nullptr);
    ASSERT_EQ(plain.setWhere("clientId = %d AND id = %d", 7, id), 0);
    ASSERT_EQ(getOneRow(&plain, false, -1, 0), 0) << "status " << c.status;
    EXPECT_EQ(plain.getDataPtr()->id, id);
    EXPECT_EQ(plain.getDataPtr()->dataArchGrpID, 1);

    APP_Application tested(nullptr);
    ASSERT_EQ(
        tested.setWhere("clientId = %d AND id = %d AND (subclientStatus & %d) = 0 ", 7, id, 4), 0);
    EXPECT_EQ(getOneRow(&tested, false, -1, 0), c.foundWhenTested ? 0 : 100)
        << "status " << c.status;

    // The same id asked for under client 8 finds nothing, so the client condition counts even when
    // the id alone is unique.
    APP_Application otherClient(nullptr);
    ASSERT_EQ(otherClient.setWhere("clientId = %d AND id = %d", 8, id), 0);
    EXPECT_EQ(getOneRow(&otherClient, false, -1, 0), 100);
  }
}

// The deduplication handlers walk the attribute rows named "DDB Backup" and
// look each application up on its client.
TEST_P(PolicyApplicationClientTables, ApplicationsCarryingANamedAttribute) {
  db.insert("APP_Application",
            {{"id", num(31)}, {"clientId", num(7)}, {"subclientStatus", num(0)}});
  db.insert("APP_Application",
            {{"id", num(32)}, {"clientId", num(8)}, {"subclientStatus", num(0)}});
  db.insert("APP_Application",
            {{"id", num(33)}, {"clientId", num(7)}, {"subclientStatus", num(4)}});
  // This row goes in first but has the highest id, and the walk below expects component 31 before
  // 33, so the expected order follows id and not insertion. It is also the row with attrVal and
  // created set, which are checked after the walk.
  db.insert("APP_SubClientProp", {{"id", num(3)},
                                  {"componentNameId", num(33)},
                                  {"attrName", text("DDB Backup")},
                                  {"attrVal", text("1")},
                                  {"created", num(1LL << 34)}});
  db.insert("APP_SubClientProp",
            {{"id", num(1)}, {"componentNameId", num(31)}, {"attrName", text("DDB Backup")}});
  db.insert("APP_SubClientProp",
            {{"id", num(2)}, {"componentNameId", num(32)}, {"attrName", text("Other")}});

  APP_SubClientProp attributes(nullptr);
  ASSERT_EQ(attributes.setWhere("attrName = '%s'", "DDB Backup"), 0);
  std::vector<int> components;
  // Holds the position of the walk between calls. It starts at 0 and must be the same variable in
  // every call of one walk.
  int state = 0;
  int code;
  while ((code = getNextRow(&attributes, &state, -1, 0)) == 0) {
    components.push_back(attributes.getDataPtr()->componentNameId);
  }
  // The loop stops on any non-zero code, so this tells the normal end of rows from an error.
  EXPECT_EQ(code, 100);
  ASSERT_EQ(components, (std::vector<int>{31, 33}));
  // The call that returned 100 leaves the last fetched row in the buffer, here the one of
  // component 33.
  EXPECT_STREQ(attributes.getDataPtr()->attrVal, "1");
  EXPECT_EQ(attributes.getDataPtr()->created, 1LL << 34);

  std::vector<int> onClient7;
  for (int component : components) {
    APP_Application application(nullptr);
    ASSERT_EQ(application.setWhere("clientId = %d AND id = %d AND (subclientStatus & %d) = 0 ", 7,
                                   component, 4),
              0);
    if (getOneRow(&application, false, -1, 0) == 0)
      onClient7.push_back(application.getDataPtr()->id);
  }
  // Component 33 is on client 7 too, but its status 4 fails the bit test. Application 32 never
  // enters the list, since its attribute has another name.
  EXPECT_EQ(onClient7, (std::vector<int>{31}));
}

TEST_P(PolicyApplicationClientTables, ClientById) {
  db.insert("APP_Client", {{"id", num(2)},
                           {"name", text("cs")},
                           {"net_hostname", text("cs.example.net")},
                           {"jobResultDir", text("/var/jobresults")},
                           {"clientDescription", text("server")},
                           {"releaseId", num(16)},
                           {"GUID", text("4C1E2D3F")},
                           {"ccpTime", num(1LL << 36)}});
  db.insert("APP_Client", {{"id", num(3)}, {"name", text("ma3")}});

  APP_Client client(nullptr);
  // A clause without placeholders is passed with no further arguments.
  ASSERT_EQ(client.setWhere("id = 2"), 0);
  ASSERT_EQ(getOneRow(&client, false, -1, 0), 0);
  const APP_Client_t& row = *client.getDataPtr();
  EXPECT_STREQ(row.name, "cs");
  EXPECT_STREQ(row.net_hostname, "cs.example.net");
  EXPECT_STREQ(row.jobResultDir, "/var/jobresults");
  EXPECT_STREQ(row.clientDescription, "server");
  EXPECT_EQ(row.releaseId, 16);
  EXPECT_STREQ(row.GUID, "4C1E2D3F");
  EXPECT_EQ(row.ccpTime, 1LL << 36);

  APP_Client byId(nullptr);
  ASSERT_EQ(byId.setWhere("id = %d", 3), 0);
  ASSERT_EQ(getOneRow(&byId, false, -1, 0), 0);
  EXPECT_STREQ(byId.getDataPtr()->name, "ma3");
  // Client 3 was inserted with an id and a name only, so its description reads as a null pointer.
  EXPECT_EQ(byId.getDataPtr()->clientDescription, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bases, PolicyApplicationClientTables, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // googletest appends this name to the test's name, so it must be unique
                           // among the parameters and contain only letters, digits and, at most,
                           // underscores.
                           return info.param == 1 ? std::string("NewBase") : std::string("OldBase");
                         });

}  // namespace
