// The small database of the library views tests and the helpers that call
// their requests and read the replies.
//
//   clients 1 "ma1" (display "Media agent 1"), 2 "ma2", 4 "lsrv" (a library
//   server); user 1 is the administrator (host setting), user 3 holds no
//   right;
//   library 1 "Tape one", type 1, enabled, soft state 1, its default scratch
//   pool 50 (spare group type 2) and its configuration string
//   "PrevIES=1;OpenMB=1" with a test-unit-ready interval of 30 seconds;
//   library 2 "Tape four", type 4, with its scratch pool 51;
//   library 3 "Disk", type 3, enabled, soft state 1, no mount path.
// Tests add controllers, mount paths and what else they need with the
// helpers below.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/Database.h"
#include "platform/security/SecurityRights.h"
#include "support/ScopedBody.h"
#include "support/TestDb.h"

namespace mm::test {

using Element = std::pair<uint32_t, std::string>;

class LibraryViewsTest : public DbTest {
 protected:
  static constexpr int kAdmin = 1;
  static constexpr int kNobody = 3;

  void SetUp() override {
    ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "1"), 0);
    db.insert("APP_Client", {{"id", 1}, {"name", std::string("ma1")}, {"net_hostname", std::string("ma1.example")},
                              {"displayName", std::string("Media agent 1")}});
    db.insert("APP_Client", {{"id", 2}, {"name", std::string("ma2")}, {"displayName", std::string("Media agent 2")}});
    db.insert("APP_Client", {{"id", 4}, {"name", std::string("lsrv")}});
    addLibrary(1, "Tape one", 1);
    db.exec("UPDATE MMLibrary SET LibraryVendor = 'ACME', LibraryModel = 'TL', ConfigParams = 'PrevIES=1;OpenMB=1', "
            "TURIntervalInSec = 30 WHERE LibraryId = 1");
    addLibrary(2, "Tape four", 4);
    addLibrary(3, "Disk", 3);
    db.insert("MMSpareGroup", {{"SpareGroupId", 50}, {"LibraryId", 1}, {"SpareGroupName", std::string("Scratch")},
                               {"SpareGroupType", 2}});
    db.insert("MMSpareGroup", {{"SpareGroupId", 51}, {"LibraryId", 2}, {"SpareGroupType", 2}});
  }

  // An enabled library of soft state 1 that is not broken.
  void addLibrary(int id, const std::string& alias, int type) {
    db.insert("MMLibrary", {{"LibraryId", id},
                            {"LibraryName", alias},
                            {"AliasName", alias},
                            {"LibraryTypeId", type},
                            {"LibraryEnabled", 1},
                            {"LibrarySoftState", 1}});
  }
  void addController(int id, int library, int client, int active, int softState, int enabled, int type = 0,
                     int connection = 0) {
    db.insert("MMLibraryController", {{"LibraryControllerId", id},
                                      {"LibraryId", library},
                                      {"ClientId", client},
                                      {"LibraryControllerName", "lcp" + std::to_string(id)},
                                      {"LibraryControllerActive", active},
                                      {"LibraryControllerSoftState", softState},
                                      {"LibraryControllerEnabled", enabled},
                                      {"LibraryControllerTypeId", type},
                                      {"ConnectionTypeId", connection}});
  }
  // Mount path ID of LIBRARY, of TYPE, enabled and online, on its own media
  // side (TOTAL and FREE megabytes) and, when CLIENT is not 0, on device ID
  // through an enabled, accessible controller of that media agent with
  // write access.
  void addMountPath(int id, int library, int type, int client, int64_t total = 0, int64_t free = 0) {
    db.insert("MMMountPath", {{"MountPathId", id},
                              {"MountPathName", "/mp" + std::to_string(id)},
                              {"MediaSideId", id},
                              {"UserName", std::string()},
                              {"UserPassword", std::string()},
                              {"IsEnabled", 1},
                              {"MountPathTypeId", type},
                              {"LibraryId", library}});
    db.insert("MMMediaSide", {{"MediaSideId", id}, {"TotalSpaceMB", total}, {"FreeBytesMB", free}});
    if (client == 0) return;
    db.insert("MMDevice", {{"DeviceId", id}, {"DeviceName", "/dev/d" + std::to_string(id)}, {"DeviceEnabled", 1}});
    db.insert("MMMountPathToStorageDevice", {{"MountPathId", id}, {"DeviceId", id}});
    db.insert("MMDeviceController", {{"DeviceControllerId", id},
                                     {"DeviceId", id},
                                     {"ClientId", client},
                                     {"DeviceControllerEnabled", 1},
                                     {"DeviceAccessible", 1},
                                     {"DeviceAccessType", 4},
                                     {"Folder", "/srv/" + std::to_string(id)},
                                     {"UserName", std::string()},
                                     {"UserPassword", std::string()}});
  }
  // A drive pool of media agent CLIENT in the master pool of LIBRARY.
  void addDrivePool(int pool, int library, int client) {
    db.insert("MMMasterPool", {{"MasterPoolId", pool}, {"LibraryId", library},
                               {"MasterPoolName", "master " + std::to_string(pool)}});
    db.insert("MMDrivePool", {{"DrivePoolId", pool}, {"MasterPoolId", pool}, {"ClientId", client},
                              {"DrivePoolName", "pool " + std::to_string(pool)}});
  }

  // Calls the binary HANDLER as USER with the parameter WORDS (word 0 first).
  HostCallRun call(const char* handler, int user, std::vector<unsigned int> words,
                   const std::function<void(MessageInfo&)>& edit = {}) {
    return callHost(mgr, handler, user, [&](MessageInfo& info) {
      info.header.sequenceNumber = 77;
      for (size_t i = 0; i < words.size(); ++i) info.setParameterWord(i + 1, words[i]);
      if (edit) edit(info);
    });
  }
  // The elements of the one reply of type 1022 of RUN, without the summary
  // page.
  static std::vector<Element> elements(const HostCallRun& run) {
    std::vector<Element> out;
    EXPECT_EQ(run.replies.size(), 1u);
    if (run.replies.size() != 1) return out;
    EXPECT_EQ(run.replies[0].replyType, 1022u);
    for (const auto& e : run.replies[0].elements)
      if (e.type != 9310 && e.type != 9311) out.emplace_back(e.type, e.bytes);
    return out;
  }
  std::vector<Element> properties(int library, int type, bool* result = nullptr) {
    const HostCallRun run = call("EvMediaMgr::onMsgGetLibraryProperties", kAdmin,
                                 {0, 0, static_cast<unsigned>(library), static_cast<unsigned>(type)});
    if (result) *result = run.returned && run.result != 0;
    return elements(run);
  }
  // An XML handler the host calls by name, with TEXT, as user 1.
  HostCallRun callXml(const char* handler, const std::string& text, long long sequence = 77,
                      const std::function<void(MessageInfo&)>& edit = {}) {
    return callHost(
        mgr, handler, kAdmin,
        [&](MessageInfo& info) {
          info.header.sequenceNumber = sequence;
          if (edit) edit(info);
        },
        nullptr, 0, &text);
  }

  static std::vector<uint32_t> types(const std::vector<Element>& elements) {
    std::vector<uint32_t> out;
    for (const auto& e : elements) out.push_back(e.first);
    return out;
  }
  static std::vector<std::string> all(const std::vector<Element>& elements, uint32_t type) {
    std::vector<std::string> out;
    for (const auto& e : elements)
      if (e.first == type) out.push_back(e.second);
    return out;
  }
  // The bytes of the first element of TYPE ("<none>" when there is none).
  static std::string first(const std::vector<Element>& elements, uint32_t type) {
    for (const auto& e : elements)
      if (e.first == type) return e.second;
    return "<none>";
  }
  static std::string int64Bytes(int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); }
  static std::string idText(int id, const std::string& text) { return words({id}) + text; }

  EvMediaMgr mgr;
};

}  // namespace mm::test
