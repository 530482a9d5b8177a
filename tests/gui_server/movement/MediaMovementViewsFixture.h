// The small database of the media movement views tests and the helpers that
// call their requests:
//   users 5 "alice" (manages policy 10, container 60, export location 5;
//   moves the media of library 1),
//   6 "bob" (no right), 7 "carol" (manages every policy: entity id 0);
//   library 1 "Tape%Lib" (type 1), shelf library 2 "Shelf" (type 8);
//   export locations 5 "Vault" (type 1), 6 "Transit" (type 2);
//   media movement locations 100 (library 1), 101 (Vault), 102 (Transit),
//   103 (shelf 2);
//   policy 10 "Weekly" (to Vault via Transit, rule 50 "weekly rule"),
//   policy 11 "Secret" (to library 1);
//   container 60 "Box 1";
//   media 201 "B201", 202 "B202", 203 "B203" in library 1 (203 in
//   container 60);
//   action 7 of policy 10 (library 1 -> Vault via Transit, user alice, job
//   (1 << 32) | 2, state 2), action 8 of policy 11 (to library 1, container
//   60), action 9 of policy 10 without history;
//   history 70 and 71 of action 7 (media 201 and 202, state 0x4), history
//   80 of action 8 (medium 203).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test::movement {

inline constexpr int kAlice = 5;
inline constexpr int kBob = 6;
inline constexpr int kCarol = 7;

using ReplyElement = std::pair<uint32_t, std::string>;

inline void grantManage(TestDb& db, int user, int entityCode, int entityId) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", user},
                                {"RightId", mm::security::kRightManage}, {"EntityCode", entityCode},
                                {"EntityId", entityId}, {"DomainId", 2}});
}

// A history row of ACTION for MEDIUM, started MINUTESAGO minutes ago.
inline void addHistory(TestDb& db, int id, int action, int policy, int medium, const std::string& barcode, int state,
                       int minutesAgo) {
  db.exec("INSERT INTO HMHistory (HistoryId, ActionId, PolicyId, MediaId, BarCode, State, SourceId, DestinationId, "
          "InTransitId, UserId, StartTime, EndTime, ActionType) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 100, 101, 102, 5, "
          "datetime('now', ?7), datetime('now', ?7, '+1 minutes'), 1)",
          {id, action, policy, medium, barcode, state, "-" + std::to_string(minutesAgo) + " minutes"});
}

inline void addMovementFixture(TestDb& db) {
  for (const auto& [id, name] : {std::pair{kAlice, "alice"}, {kBob, "bob"}, {kCarol, "carol"}})
    db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}, {"Enabled", 1}});
  grantManage(db, kAlice, mm::security::kEntityMovementPolicy, 10);
  grantManage(db, kAlice, mm::security::kEntityContainer, 60);
  grantManage(db, kAlice, mm::security::kEntityExportLocation, 5);
  grantManage(db, kCarol, mm::security::kEntityMovementPolicy, 0);
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kAlice},
                                {"RightId", mm::security::kRightMediaMovement},
                                {"EntityCode", mm::security::kEntityLibrary}, {"EntityId", 1}, {"DomainId", 2}});

  db.insert("MMLibrary", {{"LibraryId", 1}, {"AliasName", std::string("Tape%Lib")}, {"LibraryTypeId", 1}});
  db.insert("MMLibrary", {{"LibraryId", 2}, {"AliasName", std::string("Shelf")}, {"LibraryTypeId", 8}});
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string("Vault")}, {"Type", 1},
                                 {"Descript", std::string("off site")}});
  db.insert("MMExportLocation", {{"ExportLocationId", 6}, {"ExportLocation", std::string("Transit")}, {"Type", 2}});
  for (const auto& [id, type, value] : {std::tuple{100, 1, 1}, {101, 2, 5}, {102, 2, 6}, {103, 4, 2}})
    db.insert("HMLocation", {{"LocationId", id}, {"Type", type}, {"Value", value}});

  db.insert("HMRule", {{"RuleId", 50}, {"RuleName", std::string("weekly rule")}});
  db.insert("HMPolicy", {{"PolicyId", 10}, {"PolicyName", std::string("Weekly")}, {"Flag", 1},
                         {"DestinationId", 101}, {"InTransitId", 102}, {"Descript", std::string("every week")},
                         {"ContainerId", 60}, {"ContainerCapacity", 20}, {"DelayTimeInMinutes", 5},
                         {"QuitTimeInMinutes", 30}});
  db.insert("HMPolicy", {{"PolicyId", 11}, {"PolicyName", std::string("Secret")}, {"DestinationId", 100}});
  db.insert("HMPolicyToRule", {{"PolicyId", 10}, {"RuleId", 50}});
  db.insert("MMContainer", {{"ContainerId", 60}, {"ContainerName", std::string("Box 1")}, {"Capacity", 20}});

  for (const auto& [id, barcode, container] :
       {std::tuple{201, "B201", 0}, {202, "B202", 0}, {203, "B203", 60}})
    db.insert("MMMedia", {{"MediaId", id}, {"LibraryId", 1}, {"BarCode", std::string(barcode)},
                          {"ContainerId", container}, {"MediaLocation", 1}});

  db.exec("INSERT INTO HMAction (ActionId, PolicyId, JobId_h, JobId_l, UserId, InTransitId, SourceId, DestinationId, "
          "ActionStartTime, ContainerId, ActionState, ActionType) VALUES "
          "(7, 10, 1, 2, 5, 102, 100, 101, 1000, 0, 2, 1), (8, 11, 0, 3, 5, 0, 0, 100, 2000, 60, 1, 1), "
          "(9, 10, 0, 4, 5, 0, 100, 101, 3000, 0, 1, 1)");
  addHistory(db, 70, 7, 10, 201, "B201", 0x4, 5);
  addHistory(db, 71, 7, 10, 202, "B202", 0x4, 5);
  addHistory(db, 80, 8, 11, 203, "B203", 0x2, 5);
}

// Calls the binary lookup HANDLER as USER with the parameter WORDS (word 1
// first).
inline HostCallRun lookupAs(EvMediaMgr& mgr, int user, const char* handler, std::vector<unsigned int> words) {
  return callHost(mgr, handler, user, [&](MessageInfo& info) {
    info.header.sequenceNumber = 88;
    for (size_t i = 0; i < words.size(); ++i) info.setParameterWord(i + 1, words[i]);
  });
}

// The elements of the replies of RUN of REPLYTYPE, in order, without the
// summary page (9310, 9311).
inline std::vector<ReplyElement> elementsOf(const HostCallRun& run, uint32_t replyType) {
  std::vector<ReplyElement> out;
  for (const auto& reply : run.replies) {
    if (reply.replyType != replyType) continue;
    for (const auto& e : reply.elements)
      if (e.type != 9310 && e.type != 9311) out.emplace_back(e.type, e.bytes);
  }
  return out;
}

inline std::vector<uint32_t> typesOf(const std::vector<ReplyElement>& elements) {
  std::vector<uint32_t> out;
  for (const auto& e : elements) out.push_back(e.first);
  return out;
}

// ELEMENTS cut into rows, each ending with its row end (2052); elements
// after the last row end make a last row of their own.
inline std::vector<std::vector<ReplyElement>> rowsOf(const std::vector<ReplyElement>& elements) {
  std::vector<std::vector<ReplyElement>> rows(1);
  for (const auto& e : elements) {
    rows.back().push_back(e);
    if (e.first == 2052) rows.emplace_back();
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// The payload of the first element of TYPE in ELEMENTS ("" when none).
inline std::string payloadOf(const std::vector<ReplyElement>& elements, uint32_t type) {
  for (const auto& e : elements)
    if (e.first == type) return e.second;
  return {};
}

// Payload forms.
inline std::string idText(int id, const std::string& text) { return words({id}) + text; }
inline std::string place(int id, int word, const std::string& name) { return words({id, word}) + name; }
inline std::string paddedPlace(int id, int word, const std::string& name) {
  return place(id, word, name) + std::string(8, '\0');
}
inline std::string int64Bytes(int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); }

}  // namespace mm::test::movement
