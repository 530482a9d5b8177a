// The small database of the media copy tests (library change, tape-to-tape
// copy, unaging of jobs) and the helpers that send an XML request:
//   users 1 "operator" (manages libraries 1 and 2 and the storage
//   configuration), 2 "library two" (manages library 2 only) and 3 "viewer"
//   (no right);
//   libraries 1 "Tape library one" and 2 "Tape library two" (tape, each a
//   master pool with one drive of drive type 1, which takes media type 1)
//   and 3 "Disk library one" (disk);
//   media agents 11 "ma11" (online) and 12 "ma12" (offline), each
//   controlling both drives;
//   media of type 1: 21 "B21" and 22 "B22" in library 1 holding data; 31
//   "S31" and 33 "S33" spare in library 2's default spare group 5
//   "Scratch two", 32 "S32" spare in its group 6 "Vault scratch";
//   the jobs of the unaging tests (addJobs).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test::mediacopy {

enum User : int { kOperator = 1, kLibraryTwo = 2, kViewer = 3 };

inline void addFixture(TestDb& db) {
  using namespace mm::security;
  const std::pair<int, const char*> users[] = {{kOperator, "operator"}, {kLibraryTwo, "library two"},
                                               {kViewer, "viewer"}};
  for (const auto& [id, name] : users) db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  for (const auto& [user, library] : {std::pair{kOperator, 1}, std::pair{kOperator, 2}, std::pair{kLibraryTwo, 2}})
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                  {"PrincipalId", user},
                                  {"RightId", kRightManage},
                                  {"EntityCode", kEntityLibrary},
                                  {"EntityId", library},
                                  {"DomainId", int64_t{kLocalDomionId}}});
  db.insert("SecCapabilities", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kOperator},
                                {"DomainId", int64_t{kLocalDomionId}},
                                {"Capability", kCapabilityManageStorage}});

  db.insert("MMMediaType", {{"MediaTypeId", 1}, {"MediaTypeName", std::string("LTO7")}});
  db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 1}, {"MediaTypeId", 1}, {"DriveTypeId", 1}});
  const std::pair<int, const char*> libraries[] = {{1, "Tape library one"}, {2, "Tape library two"}};
  for (const auto& [id, alias] : libraries) {
    db.insert("MMLibrary", {{"LibraryId", id}, {"LibraryName", "TapeLib" + std::to_string(id)},
                            {"AliasName", std::string(alias)}, {"LibraryTypeId", 1}});
    db.insert("MMMasterPool", {{"MasterPoolId", id}, {"LibraryId", id}});
    db.insert("MMDrive", {{"DriveId", id}, {"DriveName", "Drive " + std::to_string(id)}, {"MasterPoolId", id},
                          {"DriveTypeId", 1}});
  }
  db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryName", std::string("DiskLib1")},
                          {"AliasName", std::string("Disk library one")}, {"LibraryTypeId", 3}});
  for (const auto& [client, online] : {std::pair{11, 1}, std::pair{12, 0}}) {
    db.insert("APP_Client", {{"id", client}, {"name", "ma" + std::to_string(client)}});
    db.insert("MMHost", {{"ClientId", client}, {"MMHostSoftState", online}, {"MMHostEnabled", 1}});
    for (int drive : {1, 2})
      db.insert("MMDriveController", {{"DriveControllerId", client * 10 + drive}, {"ClientId", client},
                                      {"DriveId", drive}});
  }
  db.insert("MMSpareGroup", {{"SpareGroupId", 5}, {"SpareGroupName", std::string("Scratch two")},
                             {"LibraryId", 2}, {"SpareGroupType", 2}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"SpareGroupName", std::string("Vault scratch")},
                             {"LibraryId", 2}, {"SpareGroupType", 1}});
  struct Medium {
    int id;
    const char* barcode;
    int library;
    int group;
    int inMediaGroup;
  };
  for (const Medium& m : {Medium{21, "B21", 1, 0, 1}, Medium{22, "B22", 1, 0, 1}, Medium{31, "S31", 2, 5, 0},
                          Medium{32, "S32", 2, 6, 0}, Medium{33, "S33", 2, 5, 0}})
    db.insert("MMMedia", {{"MediaId", m.id}, {"BarCode", std::string(m.barcode)}, {"MediaTypeId", 1},
                          {"LibraryId", m.library}, {"SpareGroupId", m.group}, {"IsInMediaGroup", m.inMediaGroup}});
}

// The jobs of the unaging tests (Domion 2): storage policy 7 "SP Gold" with
// copies 70 "Primary" and 71 "Secondary"; job 500 (archive file 100 on copy
// 70) and job 501 (file 101 on copies 70 and 71) on medium 21, job 502
// (file 102 on copy 71) on medium 22.
inline void addJobs(TestDb& db) {
  db.insert("archGroup", {{"id", 7}, {"name", std::string("SP Gold")}});
  db.insert("archGroupCopy", {{"id", 70}, {"archGroupId", 7}, {"name", std::string("Primary")}});
  db.insert("archGroupCopy", {{"id", 71}, {"archGroupId", 7}, {"name", std::string("Secondary")}});
  db.insert("MMVolume", {{"VolumeId", 210}, {"MediaId", 21}});
  db.insert("MMVolume", {{"VolumeId", 220}, {"MediaId", 22}});
  db.insert("archChunk", {{"id", 1000}, {"domionId", 2}, {"volumeId", 210}});
  db.insert("archChunk", {{"id", 1001}, {"domionId", 2}, {"volumeId", 220}});
  struct File {
    int id;
    int job;
    std::vector<int> copies;
    int chunk;
  };
  for (const File& f : {File{100, 500, {70}, 1000}, File{101, 501, {70, 71}, 1000}, File{102, 502, {71}, 1001}}) {
    db.insert("archFile", {{"id", f.id}, {"domionId", 2}, {"jobId", f.job}});
    for (int copy : f.copies) {
      db.insert("archFileCopy", {{"archFileId", f.id}, {"domionId", 2}, {"archCopyId", copy}, {"isValid", 1}});
      db.insert("archChunkMapping", {{"archFileId", f.id}, {"domionId", 2}, {"archCopyId", copy},
                                     {"archChunkId", f.chunk}, {"chunkDomionId", 2}, {"physicalsize", 100}});
    }
  }
}

// "file pin" of every archive file, by id.
inline std::vector<std::string> pinsOf(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT id, pinJobEndTime FROM archFile ORDER BY id"))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]));
  return out;
}

using mm::test::dispatchXml;
using mm::test::xml;

// Calls the host call HANDLER with TEXT as USER.
inline HostCallRun callXml(EvMediaMgr& mgr, const char* handler, int user, const std::string& text) {
  return callHost(mgr, handler, user, [](MessageInfo&) {}, nullptr, 0, &text);
}

// "id library" of every medium, by id.
inline std::vector<std::string> mediaLibraries(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT MediaId, LibraryId FROM MMMedia ORDER BY MediaId"))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]));
  return out;
}

inline const std::vector<std::string> kFixtureMedia = {"21 1", "22 1", "31 2", "32 2", "33 2"};

}  // namespace mm::test::mediacopy
