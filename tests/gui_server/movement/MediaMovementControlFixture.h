// The small media movement world of the control request tests:
//   users 1 "mover" (manages every media movement policy, export location
//   and container and moves the media of every library: rights on id 0),
//   2 "viewer" (no right), 3 "weekly only"
//   (manages policy 1 and container 31 only), 4 "library admin"
//   (administers every library: the export location fallback);
//   library 1 "Tape one" (type 1) and 2 "Shelf one" (a shelf library, type
//   8); export locations 11 "Vault" (type 1) and 12 "Truck" (type 2);
//   containers 31 "Box A" (capacity 10) and 32 "Box B"; storage policy 20
//   with copies 21 and 22; criterion schemas of types 1, 2 and 32;
//   policies 1 "Weekly" (enabled, to the vault from library 1, rule
//   "weekly rule", container pattern "BOX-%d", capacity 5) and 2 "Monthly"
//   (disabled, to library 1), made by the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "platform/effects/Effects.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/CTMRule.h"
#include "platform/security/SecurityRights.h"
#include "support/FaultSweep.h"
#include "support/PlatformRecords.h"
#include "support/RequestUser.h"
#include "support/TestDb.h"

namespace mm::test::movement {

enum User : int { kMover = 1, kViewer = 2, kWeeklyOnly = 3, kLibraryAdmin = 4 };

inline constexpr int kTape = 1;
inline constexpr int kShelf = 2;
inline constexpr int kVault = 11;
inline constexpr int kTruck = 12;
inline constexpr int kBoxA = 31;
inline constexpr int kBoxB = 32;
inline constexpr int kWeekly = 1;
inline constexpr int kMonthly = 2;

inline constexpr char kPolicyControl[] = "EvMediaMgr::onMsgTmPolicyControl";
inline constexpr char kRuleControl[] = "EvMediaMgr::onMsgTmRuleControl";
inline constexpr char kLocationControl[] = "EvMediaMgr::onMsgExportLocationControl";
inline constexpr char kContainerControl[] = "EvMediaMgr::onMsgContainerControl";
inline constexpr char kCustomerControl[] = "EvMediaMgr::onMsgHaulMarkCustomerIDControl";

using mm::test::Element;
using mm::test::HostCallRun;
using mm::test::words;
using mm::test::i32;
using mm::test::idText;
using mm::test::repliesOf;
using mm::test::request;
inline Element op(int code) { return i32(4001, code); }
inline Element text(uint32_t type, const std::string& value) { return {type, value + '\0'}; }
// A location element: {id, flags, name}.
inline Element location(uint32_t type, int id, unsigned int flags, const std::string& name) {
  return {type, words({id, static_cast<int>(flags)}) + name + '\0'};
}
// A rule element: the fifteen values of its head, then the name.
inline Element rule(std::vector<int> head, const std::string& name) {
  head.resize(15, 0);
  std::string bytes;
  for (int v : head) bytes.append(reinterpret_cast<const char*>(&v), 4);
  return {8465, bytes + name + '\0'};
}
// A rule item with field 13 (criterion 32) VALUE32 and the others 0.
inline Element plainRule(int value32, const std::string& name, int ruleId = 0) {
  std::vector<int> head(15, 0);
  head[0] = ruleId;
  head[12] = value32;
  return rule(head, name);
}

// USER holds RIGHT on the entity ENTITYCODE/ENTITYID of the local domain.
inline void grant(TestDb& db, int user, int right, int entityCode, int entityId) {
  grantRight(db, user, right, entityCode, entityId);
}

// Makes a policy through the engine: its rule (criterion 32 = -1), then the
// policy; returns the policy's id.
inline int makePolicy(const char* name, const char* ruleName, int flag, int destExport, int destLibrary) {
  MMDebug debug;
  tRuleInfo r;
  std::strcpy(r.ruleName, ruleName);
  r.schemaList.push_back({0, 32, -1, 0, {}});
  r.schemaList.push_back({0, 1, 0x11, 0, {}});
  EXPECT_EQ(CTMRule(debug).Create(r, nullptr), 0);
  tPolicyInfo p;
  std::strcpy(p.policyName, name);
  p.policyFlag = flag;
  p.destExportLocationId = destExport;
  p.destLibraryId = destLibrary;
  p.inTransitLocationId = -1;
  p.ruleId = r.ruleId;
  std::strcpy(p.containerPattern, "BOX-%d");
  p.containerCapacity = 5;
  CTMPolicy policies(debug);
  EXPECT_EQ(policies.Create(p, nullptr), 0) << policies.getErrorText();
  return p.policyId;
}

inline void addFixture(TestDb& db) {
  using namespace mm::security;
  const std::pair<int, const char*> users[] = {
      {kMover, "mover"}, {kViewer, "viewer"}, {kWeeklyOnly, "weekly only"}, {kLibraryAdmin, "library admin"}};
  for (const auto& [id, name] : users) db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  for (int entity : {kEntityMovementPolicy, kEntityExportLocation, kEntityContainer})
    grant(db, kMover, kRightManage, entity, 0);
  grant(db, kMover, kRightMediaMovement, kEntityLibrary, 0);
  grant(db, kWeeklyOnly, kRightManage, kEntityMovementPolicy, kWeekly);
  grant(db, kWeeklyOnly, kRightManage, kEntityContainer, kBoxA);
  grant(db, kLibraryAdmin, kRightAdminister, kEntityLibrary, 0);
  db.insert("MMLibrary", {{"LibraryId", kTape}, {"LibraryName", std::string("tape")},
                          {"AliasName", std::string("Tape one")}, {"LibraryTypeId", 1}});
  db.insert("MMLibrary", {{"LibraryId", kShelf}, {"LibraryName", std::string("shelf")},
                          {"AliasName", std::string("Shelf one")}, {"LibraryTypeId", 8}});
  db.insert("MMExportLocation", {{"ExportLocationId", kVault}, {"ExportLocation", std::string("Vault")}, {"Type", 1}});
  db.insert("MMExportLocation", {{"ExportLocationId", kTruck}, {"ExportLocation", std::string("Truck")}, {"Type", 2}});
  db.insert("MMContainer", {{"ContainerId", kBoxA}, {"ContainerName", std::string("Box A")}, {"Capacity", 10}});
  db.insert("MMContainer", {{"ContainerId", kBoxB}, {"ContainerName", std::string("Box B")}, {"Capacity", 10}});
  db.insert("archGroup", {{"id", 20}, {"name", std::string("SP")}});
  db.insert("archGroupCopy", {{"id", 21}, {"archGroupId", 20}, {"name", std::string("Primary")}});
  db.insert("archGroupCopy", {{"id", 22}, {"archGroupId", 20}, {"name", std::string("Aux")}});
  for (const auto& [schema, type] : {std::pair{3, 1}, std::pair{4, 2}, std::pair{7, 32}})
    db.insert("HMRuleSchema", {{"SchemaId", schema}, {"Type", type}, {"Descript", std::string("criterion")}});
  EXPECT_EQ(makePolicy("Weekly", "weekly rule", 0x1, kVault, -1), kWeekly);
  EXPECT_EQ(makePolicy("Monthly", "monthly rule", 0, -1, kTape), kMonthly);
}

// Each row of SQL on DB as its values joined by '|'.
inline std::vector<std::string> linesOf(TestDb& db, const std::string& sql) {
  std::vector<std::string> out;
  for (const auto& row : db.rows(sql)) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) line += '|';
      line += mm::db::isNull(row[i]) ? "NULL" : mm::db::asText(row[i]);
    }
    out.push_back(line);
  }
  return out;
}

// A test of the area on the fixture, with the helpers that send a request
// and read rows back.
class MovementControlTest : public mm::test::DbTest {
 protected:
  void SetUp() override { addFixture(db); }

  HostCallRun call(const char* handler, const std::vector<Element>& elements, int user = kMover) {
    return mm::test::callHost(mgr, handler, user, request(elements));
  }
  std::vector<std::string> send(const char* handler, const std::vector<Element>& elements, int user = kMover) {
    return repliesOf(call(handler, elements, user));
  }
  // Each row of SQL as its values joined by '|'.
  std::vector<std::string> lines(const std::string& sql) { return linesOf(db, sql); }
  std::vector<std::string> audits() { return mm::test::auditTexts(db); }
  void clearAudits() { db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform); }
  std::string errorText(int code) {
    char buffer[1024] = "";
    mgr.getLocalizedErrorString(code, buffer, sizeof buffer);
    return buffer;
  }

  EvMediaMgr mgr;
};

// The times of rows written in another second than the run without faults
// (the last column of these tables) do not count.
inline mm::test::Snapshot withoutTimes(mm::test::Snapshot snapshot) {
  for (const char* table : {"MMExportLocation", "Tasks"}) {
    auto it = snapshot.find(table);
    if (it == snapshot.end()) continue;
    for (std::string& row : it->second) row.erase(row.rfind('|'));
  }
  return snapshot;
}

}  // namespace mm::test::movement
