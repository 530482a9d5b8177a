// One small media configuration for the bodies of the media procedures:
//
//   media types  10 "LTO5", 20 "DLT8", 30 "CLN" (cleaning), 40 "WORM5" (WORM)
//   drive types  1 takes 10, 30 and 40; 2 takes 20
//   libraries    1 "Tape A", 2 "Tape B" (tape, drive type 1), 3 "Disk"
//                (type 3, a drive of type 1 too), 4 "Tape C" (drive type 2)
//   drives       101 (library 1), 102 (library 2), 103 (library 3), 104
//                (library 4); drive pools 111, 112, 114 of their master pools
//   controllers  media agent 500 on drives 101 and 102, 600 on 101, 700 on 104
//   spare groups 31 "Default A" (library 1, type 2, media type 10), 33
//                "Cleaning A" (type 32), 34 "Deprecated A" (type 8), 35
//                "Spare A2" (type 1), 32 "Default B" (library 2, type 2)
//   media        library 1: 1001 "A001" (assigned: in media group 91, sides
//                5011 and 5012, slot 501, container 77), 1002 "A002" (spare,
//                slot 502), 1003 "A003" (cleaning), 1004 "A004" (deprecated
//                group), 1005 "A005" (assigned, aged); library 2: 2001 "B001"
//                and 2002 "B002" (spare), 2003 "B003" (spare, type 20);
//                library 4: 4001 "C001" (spare, type 20); one side each but
//                1001's two
//
// addJobs() adds the data: job 7001 (domain 2; files 1 and 2, copy 81 of
// policy 80) on 1001's first side and, file 1 only, on 2001; job 7002 (file
// 3) on 1001's second side.
#pragma once

#include <string>
#include <tuple>
#include <utility>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test {

constexpr int kAdminUser = 42;  // the AdminUserId setting
constexpr long long kJobStart = 1600000000;  // 2020-09-13 12:26:40 UTC

class MediaConfig : public DbTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, std::to_string(kAdminUser)), 0);
    mediaType(10, "LTO5");
    mediaType(20, "DLT8");
    mediaType(30, "CLN", 1);
    mediaType(40, "WORM5", 0, 1);
    for (const auto& [format, media, drive] : {std::tuple{100, 10, 1}, {101, 30, 1}, {102, 40, 1}, {200, 20, 2}}) {
      db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", format}, {"MediaTypeId", media}, {"DriveTypeId", drive}});
    }
    library(1, "Tape A", 1, 1);
    library(2, "Tape B", 1, 1);
    library(3, "Disk", 3, 1);
    library(4, "Tape C", 1, 2);
    for (int client : {500, 600, 700}) {
      db.insert("APP_Client", {{"id", client}, {"name", "ma" + std::to_string(client)}});
    }
    controller(1, 500, 101);
    controller(2, 500, 102);
    controller(3, 600, 101);
    controller(4, 700, 104);
    spareGroup(31, "Default A", 1, 2, 10);
    spareGroup(33, "Cleaning A", 1, 32, 30);
    spareGroup(34, "Deprecated A", 1, 8, 0);
    spareGroup(35, "Spare A2", 1, 1, 0);
    spareGroup(32, "Default B", 2, 2, 10);
    medium(1001, "A001", 1, 10, 31, 1);
    medium(1002, "A002", 1, 10, 31, 0);
    medium(1003, "A003", 1, 30, 33, 0);
    medium(1004, "A004", 1, 10, 34, 0);
    medium(1005, "A005", 1, 10, 31, 1);
    db.exec("UPDATE MMMedia SET IsAged = 1 WHERE MediaId = 1005");
    medium(2001, "B001", 2, 10, 32, 0);
    medium(2002, "B002", 2, 10, 32, 0);
    medium(2003, "B003", 2, 20, 32, 0);
    medium(4001, "C001", 4, 20, 0, 0);
    side(5012, 1001, "A001_2");  // before the first side: order comes from the ids
    side(5011, 1001, "A001_1");
    for (const auto& [id, media] : {std::pair{5021, 1002}, {5031, 1003}, {5041, 1004}, {5051, 1005},
                                    {6011, 2001}, {6021, 2002}, {6031, 2003}, {7011, 4001}}) {
      side(id, media, "side " + std::to_string(id));
    }
    db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
    slot(501, 1001);
    slot(502, 1002);
    db.exec("UPDATE MMMedia SET MediaLocation = 1 WHERE MediaId IN (1001, 1002)");
    db.insert("MMContainer", {{"ContainerId", 77}, {"ContainerName", "Box 7"}});
    db.exec("UPDATE MMMedia SET ContainerId = 77 WHERE MediaId = 1001");
  }

  // Empties every table of the main file and configures it again, in one
  // transaction.
  void reset() {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    for (const auto& row : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
      db.exec("DELETE FROM \"" + mm::db::asText(row[0]) + "\"");
    }
    SetUp();
    ASSERT_EQ(tran.commitTran(), 0);
  }

  // The data of two jobs on media 1001 and 2001 (see above).
  void addJobs() {
    db.insert("archGroup", {{"id", 80}, {"name", "SP Gold"}});
    db.insert("archGroupCopy", {{"id", 81}, {"archGroupId", 80}, {"copy", 1}, {"name", "Primary"}});
    db.insert("MMMediaGroup", {{"MediaGroupId", 91}, {"CopyId", 81}, {"StreamNumber", 2}});
    volume(8011, 1001, 5011, 91);
    volume(8012, 1001, 5012, 91);
    volume(8021, 2001, 6011, 0);
    chunk(9001, 8011);
    chunk(9002, 8021);
    chunk(9003, 8012);
    db.insert("archFile", {{"id", 1}, {"domionId", 2}, {"jobId", 7001}, {"fileType", 1}, {"name", "/data/a"},
                           {"createTime", kJobStart + 60}, {"fullCycleNum", 3}, {"cycleSeqNum", 2},
                           {"dataStatus", 100}, {"dataFlags", 0x40}, {"retentionDays", 30}});
    db.insert("archFile", {{"id", 2}, {"domionId", 2}, {"jobId", 7001}, {"fileType", 2}, {"name", "/data/b"},
                           {"retentionDays", -1}});
    db.insert("archFile", {{"id", 3}, {"domionId", 2}, {"jobId", 7002}, {"fileType", 1}, {"name", "/data/c"}});
    mapping(1, 9001, 100);
    mapping(1, 9002, 50);
    mapping(2, 9001, 30);
    mapping(3, 9003, 70);
    db.insert("archFileCopy", {{"archFileId", 1}, {"domionId", 2}, {"archCopyId", 81}, {"isValid", 1}});
    db.insert("JMJobInfo", {{"jobId", 7001}, {"domionId", 2}, {"jobStartTime", kJobStart}});
    db.insert("JMAdminJobInfoTable", {{"jobId", 7001}, {"domionId", 2}, {"appID", 61}, {"ER_BkpLevel", 1},
                                      {"status", 1}, {"TotalSize", 1000}, {"uncompBytes", 2000}});
    db.insert("APP_Client", {{"id", 800}, {"name", "fs client"}});
    db.insert("APP_Application", {{"id", 61}, {"clientId", 800}, {"appTypeId", 33}, {"instance", 71},
                                  {"backupSet", 72}, {"subclientName", "default"}});
    db.insert("APP_WexType", {{"type", 33}, {"name", "File System"}});
    db.insert("APP_InstanceName", {{"id", 71}, {"name", "Instance001"}});
    db.insert("APP_BackupSetName", {{"id", 72}, {"name", "defaultBackupSet"}});
  }

  void mediaType(int id, const std::string& name, int cleaning = 0, int worm = 0) {
    db.insert("MMMediaType",
              {{"MediaTypeId", id}, {"MediaTypeName", name}, {"IsCleaningMedia", cleaning}, {"IsWormMedia", worm}});
  }
  // Library ID with one master pool (ID + 10), drive pool (ID + 110) and
  // drive (ID + 100) of drive type DRIVETYPE.
  void library(int id, const std::string& name, int type, int driveType) {
    db.insert("MMLibrary", {{"LibraryId", id}, {"LibraryName", name}, {"AliasName", name}, {"LibraryTypeId", type}});
    db.insert("MMMasterPool", {{"MasterPoolId", id + 10}, {"LibraryId", id}});
    db.insert("MMDrivePool", {{"DrivePoolId", id + 110}, {"MasterPoolId", id + 10}});
    db.insert("MMDrive", {{"DriveId", id + 100}, {"MasterPoolId", id + 10}, {"DriveTypeId", driveType},
                          {"AliasName", "drive " + std::to_string(id + 100)}});
  }
  void controller(int id, int client, int drive) {
    db.insert("MMDriveController", {{"DriveControllerId", id}, {"ClientId", client}, {"DriveId", drive}});
  }
  void spareGroup(int id, const std::string& name, int library, int type, int mediaType) {
    db.insert("MMSpareGroup", {{"SpareGroupId", id}, {"SpareGroupName", name}, {"LibraryId", library},
                               {"SpareGroupType", type}, {"MediaTypeId", mediaType}});
  }
  void medium(int id, const std::string& barcode, int library, int type, int group, int inMediaGroup) {
    db.insert("MMMedia", {{"MediaId", id}, {"BarCode", barcode}, {"UniqueId", "U" + barcode}, {"LibraryId", library},
                          {"MediaTypeId", type}, {"SpareGroupId", group}, {"IsInMediaGroup", inMediaGroup}});
  }
  void side(int id, int media, const std::string& name) {
    db.insert("MMMediaSide", {{"MediaSideId", id}, {"MediaId", media}, {"SideName", name}});
  }
  void slot(int id, int media) {
    db.insert("MMSlot", {{"SlotId", id}, {"SlotName", "slot " + std::to_string(id)}, {"BayId", 1},
                         {"ElementAddress", id}, {"SlotType", 1}, {"IsOccupied", 1}, {"MediaId", media}});
  }
  void volume(int id, int media, int sideId, int mediaGroup) {
    db.insert("MMVolume", {{"VolumeId", id}, {"MediaId", media}, {"MediaSideId", sideId},
                           {"MediaGroupId", mediaGroup}, {"LogicalBytesMB", 2}, {"NumberOfMounts", id % 100}});
  }
  void chunk(int id, int volumeId) { db.insert("archChunk", {{"id", id}, {"domionId", 2}, {"volumeId", volumeId}}); }
  void mapping(int file, int chunkId, int size) {
    db.insert("archChunkMapping", {{"archFileId", file}, {"domionId", 2}, {"archCopyId", 81},
                                   {"archChunkId", chunkId}, {"chunkDomionId", 2}, {"physicalsize", size}});
  }
};

}  // namespace mm::test
