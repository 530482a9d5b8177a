// What a new store brings besides itself: the dependent storage policy of a
// storage pool's store, the DDB subclients of its media agents and the data
// interface pairs of its data-path media agents.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DedupConfigFixture.h"
#include "platform/db/DBtran.h"
#include "platform/log/EvGetLocText.h"
#include "platform/security/SecurityRights.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

// Expected texts are looked up by message id with the same kinds of arguments, so the tests
// compare whole messages without repeating their wording.
template <class... A>
std::string locText(unsigned long id, const A&... args) {
  return mm::log::locText(id, 0, mm::log::EventArguments{mm::log::toArgument(args)...});
}

// Both ids also stand as plain 80 and 81 in the SQL strings of the tests below, so a change here
// must be carried over there by hand.
constexpr int kPoolPolicy = 80;
constexpr int kPoolCopy = 81;

// googletest builds a new fixture for each test, so the tests share no rows through it. The cases
// looped over inside one test do share them, which is why those loops end with a cleanup.
class DedupAddExtras : public ::testing::Test {
 protected:
  DedupAddExtras() {
    addDedupRows(db);
    answerTheTools();
    // A storage pool's policy (flag 0x100) whose default copy has no store yet.
    db.insert("archGroup", {{"id", kPoolPolicy}, {"name", std::string("Pool1")}, {"defaultCopy", kPoolCopy},
                            {"flags", 0x100}});
    // The row names no SIDBStoreId. The first test lets the request bring the store, while the
    // second links store 90 itself because it calls the creation directly.
    db.insert("archGroupCopy", {{"id", kPoolCopy}, {"archGroupId", kPoolPolicy}, {"copy", 1},
                                {"name", std::string("Pool copy")}});
  }
  int64_t count(const char* table, const std::string& where = "") { return db.committedCount(table, where); }

  TestDb db;
  EvMediaMgr mgr;
};

TEST_F(DedupAddExtras, AStoragePoolsStoreGetsItsDependentPolicy) {
  // This grant is on the pool's policy, 80. The count of three rights further down filters on the
  // new policy's id, so this row does not add to it.
  db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", kOperator}, {"RightId", 226},
                                {"EntityCode", mm::security::kEntityStoragePolicy}, {"EntityId", kPoolPolicy},
                                {"DomainId", 2}});
  Request r = storeAdd();
  r.copyId = kPoolCopy;
  const Reply added = run(mgr, r.text(), kOperator);
  ASSERT_EQ(added.code, 1) << added.reason;
  const std::string name = "Pool1_" + locText(0x42000085);
  // The new ids are not known beforehand, so the policy is found by name. The size is asserted
  // first because the lines below index into the row.
  const auto policy = db.rows("SELECT id, defaultCopy, description FROM archGroup WHERE name = ?1", {name});
  ASSERT_EQ(policy.size(), 1u);
  const int64_t policyId = mm::db::asInt(policy[0][0]);
  const int64_t copyId = mm::db::asInt(policy[0][1]);
  EXPECT_EQ(mm::db::asText(policy[0][2]), "Automatically created Storage Policy");
  // Together with defaultCopy read above, this proves the link in both directions: the policy
  // names the copy and the copy belongs to the policy.
  EXPECT_EQ(count("archGroupCopy", "id = " + std::to_string(copyId) + " AND name = 'Primary' AND archGroupId = " +
                                       std::to_string(policyId)),
            1);
  EXPECT_EQ(count("archAgingRule", "copyId = " + std::to_string(copyId) +
                                       " AND retentionCycles = 2 AND retentionDays = 30 AND weekStart = 5 AND "
                                       "monthStart = 1 AND yearStart = 0"),
            1);
  // The copy writes to the pool's new store.
  EXPECT_EQ(count("archCopySIDBStore", "CopyId = " + std::to_string(copyId) +
                                           " AND SIDBStoreId = (SELECT SIDBStoreId FROM archGroupCopy WHERE id = 81)"),
            1);
  // The creator holds the rights on it.
  EXPECT_EQ(count("SecEntityRights", "PrincipalId = 5 AND EntityCode = 2050 AND EntityId = " + std::to_string(policyId)),
            3);
  // Comparing the whole list also proves that this is the only audit text, with the new policy's
  // name first and the pool's policy second.
  EXPECT_EQ(mm::test::auditTexts(db),
            (std::vector<std::string>{"540001f1 0/0 55000579[" + name + ",Pool1]"}));
}

// The creation itself, in a transaction of the caller's: switched off by
// its parameter; each failure leaves nothing once the caller rolls back.
TEST_F(DedupAddExtras, TheDependentPolicyInTheCallersTransaction) {
  // The pool's policy needs a store of its default copy for its copies to use.
  db.insert("IdxSIDBStore", {{"SIDBStoreId", 90}, {"DomionId", 2}});
  db.exec("UPDATE archGroupCopy SET SIDBStoreId = 90 WHERE id = 81");
  const std::string name = "Pool1_" + locText(0x42000085);
  // A case's setUp is SQL run before the call, created tells whether a new policy must exist
  // afterwards, and error is the exact text expected from the call.
  struct Case {
    const char* name;
    std::string setUp;
    bool created;
    std::string error;
  };
  // The cases run in order on one database. The value 1 of the parameter switches the creation
  // off, whereas 2 leaves it on, so the test is for 1 and not for any nonzero value.
  const Case cases[] = {
      {"created", "", true, ""},
      {"switched off",
       "INSERT INTO MMConfigs (name, value) VALUES ('MMS2_CONFIG_DONOT_CREATE_DEPENDENT_SP_FOR_STORAGE_POOL', 1)", false,
       ""},
      {"switched on by another value",
       "INSERT INTO MMConfigs (name, value) VALUES ('MMS2_CONFIG_DONOT_CREATE_DEPENDENT_SP_FOR_STORAGE_POOL', 2)", true,
       ""},
      {"a policy of that name exists", "INSERT INTO archGroup (id, name) VALUES (99, '" + name + "')", false,
       locText(0x2300021f, name)},
      {"the pool's policy has no store (o_retVal 3)", "UPDATE archGroup SET defaultCopy = 0 WHERE id = 80", false,
       locText(0x230001e3, "Primary")},
      {"a creator who may hold no right", "UPDATE SecUsers SET Enabled = 0 WHERE UserId = 5", false,
       locText(0x230000b8, name)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.setUp.empty()) db.exec(c.setUp);
    // Taken after setUp, so that the case's own changes, such as policy 99, do not count as
    // something the call left behind.
    const auto before = db.committedRows();
    std::string error;
    bool created;
    {
      // The inner block ends the transaction and the request scope before the committed rows are
      // examined.
      mm::net::RecordingSocket socket;
      MessageInfo info;
      info.connection = socket.socket;
      mm::test::setRequestUser(info, kOperator);
      EvMediaMgr::RequestScope scope(mgr, info);
      DBtran tran(false);
      ASSERT_EQ(tran.startTran(), 0);
      created = mgr.createArchiveGroupDependentGDSP("Pool1", kPoolPolicy, 0, kOperator, tran, error);
      // The test plays the caller's part: the method only reports its result, and the commit or
      // rollback happens here.
      EXPECT_EQ(created ? tran.commitTran(false) : tran.rollbackTran(), 0);
    }
    // Success means no error text, not that a policy was made. The switched-off case returns true
    // with an empty error and creates nothing.
    EXPECT_EQ(created, c.error.empty());
    EXPECT_EQ(error, c.error);
    // Policy 99, which the name clash case inserts under the same name, is left out of the count.
    EXPECT_EQ(count("archGroup", "name = '" + name + "' AND id <> 99"), c.created ? 1 : 0);
    if (!c.created) {
      EXPECT_EQ(db.committedRows(), before);
      EXPECT_TRUE(mm::test::auditTexts(db).empty());
    }
    // Back to the fixture for the next case.
    db.exec("DELETE FROM archGroupCopy WHERE archGroupId IN (SELECT id FROM archGroup WHERE name = ?1)", {name});
    // The copies had to go first, since they are found through the name of their policy. Policies
    // 10, 40 and 80 stay for the next case; a created one and 99 go.
    db.exec("DELETE FROM archGroup WHERE id <> 10 AND id <> 40 AND id <> 80");
    db.exec("DELETE FROM MMConfigs WHERE name = 'MMS2_CONFIG_DONOT_CREATE_DEPENDENT_SP_FOR_STORAGE_POOL'");
    // Removes the rights granted on a created policy; rights on entities 10 and 21 stay.
    db.exec("DELETE FROM SecEntityRights WHERE EntityId NOT IN (10, 21)");
    db.exec("DELETE FROM archAgingRule");
    db.exec("UPDATE archGroup SET defaultCopy = 81 WHERE id = 80");
    db.exec("UPDATE SecUsers SET Enabled = 1");
    // The audit rows are in the platform database file, so the statement must name it. Left in
    // place, they would fail the empty-audit check of a later case.
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
  }
}

// Each media agent of the store without a DDB subclient gets one for the
// copy's storage policy, with the first two characters of its snapshot
// volume as its VSS destination; one that has its subclient keeps it.
TEST_F(DedupAddExtras, DDBSubclientsOfTheStoresMediaAgents) {
  db.exec("UPDATE archGroupCopy SET dedupeFlags = 0x2000000 WHERE id = 12");
  // Media agent 22 starts with subclient 500 on the same policy, while 21 has none, so one request
  // covers both outcomes.
  db.insert("APP_Application", {{"id", 500}, {"clientId", kMA22}, {"dataArchGrpID", kPolicy}});
  db.insert("APP_SubClientProp", {{"componentNameId", 500}, {"attrName", std::string("DDB Backup")}});
  Request r;
  r.agents.push_back({kMA21, "ma21", {"/ddb/a"}, "E:\\snap", ""});
  r.agents.push_back({kMA22, "ma22", {"/ddb/b"}, "F:\\snap", ""});
  ASSERT_EQ(run(mgr, r.text()).code, 1);
  // Exactly one row is expected, so the shared rows must not give client 21 an application of its
  // own.
  const auto created = db.rows("SELECT id FROM APP_Application WHERE clientId = 21");
  ASSERT_EQ(created.size(), 1u);
  const int64_t subclient = mm::db::asInt(created[0][0]);
  EXPECT_EQ(count("DDBSubclientView", "clientId = 21 AND storagePolicyId = 10"), 1);
  // The snapshot volume of media agent 21 is E:\snap, so the stored destination is E: without the
  // backslash.
  EXPECT_EQ(count("APP_SubClientProp", "componentNameId = " + std::to_string(subclient) +
                                           " AND attrName = 'VSS Snapshot Destination' AND attrVal = 'E:'"),
            1);
  EXPECT_EQ(count("APP_Application", "clientId = 22"), 1);
  // The request names F:\snap for media agent 22, yet its existing subclient must not receive that
  // destination.
  EXPECT_EQ(count("APP_SubClientProp", "attrName = 'VSS Snapshot Destination' AND componentNameId = 500"), 0);
}

// Data-path media agents (field 10) paired with the store's media agents
// that name a data interface: data-path first, never a client with itself.
TEST_F(DedupAddExtras, DataInterfacePairs) {
  // The data paths below carry no interface, so the expected source interface is the client's
  // net_hostname, for example ma25.example for client 25.
  for (int id : {25, 26}) {
    const std::string name = "ma" + std::to_string(id);
    db.insert("APP_Client", {{"id", id}, {"name", name}, {"net_hostname", name + ".example"}});
  }
  struct Case {
    const char* name;
    std::vector<DataPath> dataPaths;
    long long copy;
    std::vector<std::string> pairs;  // "source:interface>destination:interface"
  };
  // Data paths are given by id or, with id 0, by name. Five agent entries leave three usable ones,
  // 21, 22 and 23, so two data paths make 2 x 3 = 6 pairs. Data path 21 listed twice makes only
  // two, as its pair with itself and the repeats drop out.
  const Case cases[] = {
      {"two data paths, three store media agents",
       {{25, ""}, {0, "ma26"}},
       kSecondCopy,
       {"25:ma25.example>21:eth21", "25:ma25.example>22:eth22", "25:ma25.example>23:eth23",
        "26:ma26.example>21:eth21", "26:ma26.example>22:eth22", "26:ma26.example>23:eth23"}},
      {"a data path that is a store media agent, listed twice",
       {{21, ""}, {21, ""}},
       kSecondCopy,
       {"21:ma21.example>22:eth22", "21:ma21.example>23:eth23"}},
      {"a data path client without a row: no pair with an empty interface",
       {{27, ""}, {0, "ma26"}},
       kSecondCopy,
       {"26:ma26.example>21:eth21", "26:ma26.example>22:eth22", "26:ma26.example>23:eth23"}},
      {"no data path", {}, kSecondCopy, {}},
      {"copy 0", {{25, ""}}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Request r;
    r.copyId = c.copy;
    r.storeId = kStore;
    r.dataPaths = c.dataPaths;
    r.agents.push_back({kMA21, "ma21", {"/ddb/a"}, "", "eth21"});
    r.agents.push_back({kMA22, "ma22", {"/ddb/b"}, "", "eth22"});
    // The first entry of a media agent decides its interface: eth22 is in the expected pairs and
    // eth22b in none.
    r.agents.push_back({kMA22, "ma22", {"/ddb/c"}, "", "eth22b"});  // the same media agent again
    r.agents.push_back({kMA23, "ma23", {"/ddb/d"}, "", "eth23"});
    r.agents.push_back({24, "", {"/ddb/e"}, "", "eth24"});  // no name: no part in the pairs
    mm::net::RecordingSocket socket;
    MessageInfo info;
    info.connection = socket.socket;
    mm::test::setRequestUser(info, kAdmin);
    std::string text = r.text();
    bool result;
    {
      EvMediaMgr::RequestScope scope(mgr, info);
      result = mgr.onMsgDataInterfaceConfig(&info, text);
    }
    EXPECT_TRUE(result);
    // The handler takes the text by reference and must leave the request as it was, also when it
    // makes no pair.
    EXPECT_EQ(text, r.text());
    std::vector<std::string> pairs;
    // Ordering by pipelineId makes the sequence part of the check: the pairs of the first data
    // path come before those of the second.
    for (const auto& row : db.rows("SELECT srcClientId, srcInterface, destClientId, destInterface FROM archPipeline "
                                   "ORDER BY pipelineId"))
      pairs.push_back(mm::db::asText(row[0]) + ":" + mm::db::asText(row[1]) + ">" + mm::db::asText(row[2]) + ":" +
                      mm::db::asText(row[3]));
    EXPECT_EQ(pairs, c.pairs);
    const auto audits = mm::test::auditTexts(db);
    if (c.pairs.empty()) {
      EXPECT_TRUE(audits.empty());
    } else {
      ASSERT_EQ(audits.size(), 1u);
      // A search from the back limited to position 0 is a test for the beginning of the text.
      EXPECT_EQ(audits[0].rfind("540001c1 115/31 550004a0[", 0), 0u) << audits[0];
      size_t params = 0;
      // Counts the parameters in the single audit text, one for each pair, so six in the first
      // case. The step past each match keeps the search from finding it again.
      for (size_t at = 0; (at = audits[0].find("550004a0[", at)) != std::string::npos; ++at) ++params;
      EXPECT_EQ(params, c.pairs.size());
    }
    // The query above reads the whole table, so pairs left here would show up in the next case.
    db.exec("DELETE FROM archPipeline");
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
  }
}

}  // namespace
