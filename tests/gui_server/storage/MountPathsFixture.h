// The small database of the mount path area tests:
//   disk library 1 "Disk Lib" (type 3, online), master pool 1;
//   mount path 101 "/mnt/mp101" (type 2) on device 11 "/dev/disk11", its
//     media side 1001 (medium 501, description "first disk"), reached by
//     media agents 10 "ma1" (controller 2, folder "/mnt/mp101/ma1", access
//     2, drive pool 72 with 2 writers) and 30 "ma3" (controller 1, folder
//     "/mnt/mp101/ma3", access 6, active, drive pool 71 with 5 writers);
//   mount path 102 "/mnt/mp102" (type 3) without a device, media side 1002
//     (medium 502);
//   mount path 103 "KVDiskFolder" (type 3), media side 1003 (medium 503);
//   media type 2 "Disk" for the media.
#pragma once

#include <string>

#include "support/TestDb.h"

namespace mm::test {

inline void addMountPathsFixture(TestDb& db) {
  for (auto [id, name] : {std::pair{10, "ma1"}, {30, "ma3"}}) {
    db.insert("APP_Client", {{"id", id}, {"name", std::string(name)}, {"net_hostname", std::string(name) + ".example"},
                             {"displayName", std::string(name) + " display"}});
    db.insert("MMHost", {{"ClientId", id}});
  }
  db.insert("MMLibrary", {{"LibraryId", 1}, {"LibraryName", std::string("lib1")}, {"AliasName", std::string("Disk Lib")},
                          {"LibraryTypeId", 3}, {"LibraryEnabled", 1}, {"LibrarySoftState", 1}});
  db.insert("MMMasterPool", {{"MasterPoolId", 1}, {"LibraryId", 1}});
  db.insert("MMDrivePool", {{"DrivePoolId", 71}, {"MasterPoolId", 1}, {"ClientId", 30}, {"MaxDrivesToSwitch", 5}});
  db.insert("MMDrivePool", {{"DrivePoolId", 72}, {"MasterPoolId", 1}, {"ClientId", 10}, {"MaxDrivesToSwitch", 2}});
  db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", std::string("Disk")}});
  for (int i = 1; i <= 3; ++i) {
    db.insert("MMMedia", {{"MediaId", 500 + i}, {"LibraryId", 1}, {"MediaTypeId", 2}});
    db.insert("MMMediaSide", {{"MediaSideId", 1000 + i}, {"MediaId", 500 + i}, {"TotalSpaceMB", 1000 * i},
                              {"FreeBytesMB", 400 * i}});
  }
  db.exec("UPDATE MMMedia SET Descript = 'first disk' WHERE MediaId = 501");
  db.insert("MMDevice", {{"DeviceId", 11}, {"DeviceName", std::string("/dev/disk11")}, {"DeviceEnabled", 1},
                         {"UniqueId", std::string("uid-11")}, {"LUN", 3}, {"Attributes", 32}});
  struct MountPath {
    int id;
    const char* name;
    int type;
    int device;
  };
  for (const MountPath& m : {MountPath{101, "/mnt/mp101", 2, 11}, {102, "/mnt/mp102", 3, 0}, {103, "KVDiskFolder", 3, 0}}) {
    db.insert("MMMountPath", {{"MountPathId", m.id}, {"MountPathName", std::string(m.name)}, {"LibraryId", 1},
                              {"MasterPoolId", 1}, {"MountPathTypeId", m.type}, {"IsEnabled", 1},
                              {"MaxConcurrentWriters", 8}, {"MediaSideId", 900 + m.id}});
    if (m.device != 0) db.insert("MMMountPathToStorageDevice", {{"MountPathId", m.id}, {"DeviceId", m.device}});
  }
  struct Controller {
    int id;
    int client;
    int accessType;
    int active;
    const char* folder;
  };
  for (const Controller& c : {Controller{1, 30, 6, 1, "/mnt/mp101/ma3"}, {2, 10, 2, 0, "/mnt/mp101/ma1"}}) {
    db.insert("MMDeviceController", {{"DeviceControllerId", c.id}, {"DeviceId", 11}, {"ClientId", c.client},
                                     {"DeviceControllerEnabled", 1}, {"DeviceAccessible", 1},
                                     {"DeviceControllerActive", c.active}, {"DeviceAccessType", c.accessType},
                                     {"Folder", std::string(c.folder)}});
  }
}

}  // namespace mm::test
