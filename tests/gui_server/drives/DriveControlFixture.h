// The small database of the drive tests (drive control, the XML drive
// requests) and the helpers that send a request and read what it left:
//   users 1 "operator" (administers library 1), 2 "library two"
//   (administers library 2), 3 "viewer" (no right), 4 "domain admin"
//   (administers every library: a right on library 0);
//   library 1 "Tape library one" (master pool 1) with drives 11 "Drive A"
//   (SN-A, disabled, attributes 0x84), 12 "Drive B" (SN-B) and 13 "Drive C"
//   (SN-C); library 2 "Tape library two" (master pool 2) with drive 21
//   "Drive D" (SN-D); drive 30 "Loose drive" in no master pool;
//   drive pool 1 of master pool 1 on media agent 5 "ma5" with controllers
//   101 "ctl A" (drive 11, disabled) and 102 "ctl B" (drive 12); drive pool 2
//   of master pool 2 on media agent 5 with controller 201 "ctl D" (drive 21);
//   medium 41 "B41" of library 1 (media type 1, side 410 "A"); export
//   location 6 "Vault", on which no user holds a right.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "platform/db/SqlExec.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"

namespace mm::test::drives {

enum User : int { kOperator = 1, kLibraryTwo = 2, kViewer = 3, kDomainAdmin = 4 };

inline constexpr char kControlHandler[] = "EvMediaMgr::onMsgDriveControl";

using mm::test::Element;
using mm::test::repliesOf;
using mm::test::request;

using mm::test::i32;
using mm::test::idText;
inline Element text(uint32_t type, const std::string& value) { return {type, value + '\0'}; }
inline Element op(int code) { return i32(4001, code); }
inline Element drive(int id) { return i32(4115, id); }

// The XML drive requests: the information of DRIVEID, its set request (a
// negative STATUS or ATTRIBUTE is sent as it is) and its operation request.
inline std::string infoRequest(int64_t driveId) {
  EVGui::GetDriveInfoWCReq request;
  request.setInt(2, driveId);
  return mm::test::xml(request);
}

inline std::string editRequest(int64_t driveId, int64_t status, int64_t attribute) {
  KvEntities::DriveEntity entity;
  entity.setInt(0, driveId);
  EVGui::DrivePropertiesRecord record;
  record.setObject(1, entity);
  record.setInt(2, status);
  record.setInt(3, attribute);
  EVGui::SetDrivePropertiesRequest request;
  request.setObject(1, record);
  return mm::test::xml(request);
}

inline std::string operationRequest(int64_t driveId, int64_t operation) {
  TMMsg::DriveOperationRequest request;
  request.setInt(1, driveId);
  request.setInt(2, operation);
  return mm::test::xml(request);
}

inline void addFixture(TestDb& db) {
  using namespace mm::security;
  const std::pair<int, const char*> users[] = {
      {kOperator, "operator"}, {kLibraryTwo, "library two"}, {kViewer, "viewer"}, {kDomainAdmin, "domain admin"}};
  for (const auto& [id, name] : users) db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  for (const auto& [user, library] : {std::pair{kOperator, 1}, std::pair{kLibraryTwo, 2}, std::pair{kDomainAdmin, 0}})
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                  {"PrincipalId", user},
                                  {"RightId", kRightAdminister},
                                  {"EntityCode", kEntityLibrary},
                                  {"EntityId", library},
                                  {"DomainId", int64_t{kLocalDomionId}}});
  for (int library : {1, 2}) {
    const std::string alias = library == 1 ? "Tape library one" : "Tape library two";
    db.insert("MMLibrary", {{"LibraryId", library}, {"LibraryName", "TapeLib" + std::to_string(library)},
                            {"AliasName", alias}, {"LibraryTypeId", 1}});
    db.insert("MMMasterPool", {{"MasterPoolId", library}, {"LibraryId", library}});
    db.insert("MMDrivePool", {{"DrivePoolId", library}, {"DrivePoolName", "pool " + std::to_string(library)},
                              {"MasterPoolId", library}, {"ClientId", 5}});
  }
  struct DriveRow {
    int id;
    const char* alias;
    const char* serial;
    int masterPool;
  };
  for (const DriveRow& d : {DriveRow{11, "Drive A", "SN-A", 1}, DriveRow{12, "Drive B", "SN-B", 1},
                            DriveRow{13, "Drive C", "SN-C", 1}, DriveRow{21, "Drive D", "SN-D", 2},
                            DriveRow{30, "Loose drive", "SN-L", 0}})
    db.insert("MMDrive", {{"DriveId", d.id}, {"DriveName", std::string(d.alias)}, {"AliasName", std::string(d.alias)},
                          {"SerialNumber", std::string(d.serial)}, {"MasterPoolId", d.masterPool},
                          {"DriveEnabled", 1}, {"NumMountsLifeTime", 40}, {"NumSoftErrsSinceClean", 3},
                          {"MinutesUsedSinceClean", 90}, {"MinutesUsedLifeTime", 900}});
  db.exec("UPDATE MMDrive SET DriveEnabled = 0, Attributes = 132, DriveBroken = 1 WHERE DriveId = 11");
  db.insert("APP_Client", {{"id", 5}, {"name", std::string("ma5")}, {"displayName", std::string("Media agent 5")}});
  struct ControllerRow {
    int id;
    const char* name;
    int drive;
    int pool;
  };
  for (const ControllerRow& c : {ControllerRow{101, "ctl A", 11, 1}, ControllerRow{102, "ctl B", 12, 1},
                                 ControllerRow{201, "ctl D", 21, 2}})
    db.insert("MMDriveController", {{"DriveControllerId", c.id}, {"DriveControllerName", std::string(c.name)},
                                    {"DriveId", c.drive}, {"DrivePoolId", c.pool}, {"ClientId", 5},
                                    {"DriveControllerEnabled", c.id == 101 ? 0 : 1}});
  db.insert("MMMediaType", {{"MediaTypeId", 1}, {"MediaTypeName", std::string("LTO7")}});
  db.insert("MMMedia", {{"MediaId", 41}, {"BarCode", std::string("B41")}, {"LibraryId", 1}, {"MediaTypeId", 1}});
  db.insert("MMMediaSide", {{"MediaSideId", 410}, {"MediaId", 41}, {"SideName", std::string("A")}});
  db.insert("MMExportLocation", {{"ExportLocationId", 6}, {"ExportLocation", std::string("Vault")}});
}

// Gives USER the manage right on export location LOCATION (the fixture
// gives none: the library's right does not place media at a location).
inline void manageLocation(TestDb& db, int user, int location) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", user},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityExportLocation},
                                {"EntityId", location},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}

// The first column of the first row of SQL.
inline long long number(TestDb& db, const std::string& sql) { return mm::db::asInt(db.rows(sql)[0][0]); }
inline std::string textOf(TestDb& db, const std::string& sql) { return mm::db::asText(db.rows(sql)[0][0]); }

// "severity messageId drive: message" of each event raised, oldest first.
inline std::vector<std::string> eventTexts(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT severity, printf('%x', messageId), driveId, message FROM Events ORDER BY id",
                                 {}, mm::db::DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]) + ": " +
                  mm::db::asText(row[3]));
  return out;
}

// Makes the drive hardware answer OPERATION on TARGET ("" for every target
// without an answer of its own) with CODE and OUTPUT.
inline void hardware(const std::string& operation, const std::string& target, int code,
                     const std::string& output = "") {
  mm::test::answer(mm::effects::Family::LibraryHardware, operation, target, code, output);
}

}  // namespace mm::test::drives
