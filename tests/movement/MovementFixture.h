// A small media movement world for the engine tests: two libraries (one a
// shelf library), two export locations, a storage policy with two copies, two
// containers and three media, and helpers that read rows back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "platform/movement/MovementRecords.h"
#include "support/TestDb.h"

namespace mm::test {

class MovementTest : public DbTest {
 public:
  static constexpr int kLibrary = 1;
  static constexpr int kShelfLibrary = 2;
  static constexpr int kVault = 11;
  static constexpr int kTransit = 12;
  static constexpr int kStoragePolicy = 20;
  static constexpr int kCopyA = 21;
  static constexpr int kCopyB = 22;
  static constexpr int kBoxA = 31;
  static constexpr int kBoxB = 32;

  // A policy record going from the library to the vault through the truck,
  // with the two copies of the storage policy.
  static tPolicyInfo policy(const char* name, int ruleId);

 protected:
  void SetUp() override {
    db.insert("MMLibrary", {{"LibraryId", kLibrary}, {"LibraryName", "tape"}, {"LibraryTypeId", 1}});
    db.insert("MMLibrary", {{"LibraryId", kShelfLibrary}, {"LibraryName", "shelf"}, {"LibraryTypeId", 8}});
    db.insert("MMExportLocation", {{"ExportLocationId", kVault}, {"ExportLocation", "Vault"}, {"Type", 1}});
    db.insert("MMExportLocation", {{"ExportLocationId", kTransit}, {"ExportLocation", "Truck"}, {"Type", 2}});
    db.insert("archGroup", {{"id", kStoragePolicy}, {"name", "SP"}});
    db.insert("archGroupCopy", {{"id", kCopyA}, {"archGroupId", kStoragePolicy}, {"name", "Primary"}});
    db.insert("archGroupCopy", {{"id", kCopyB}, {"archGroupId", kStoragePolicy}, {"name", "Aux"}});
    db.insert("MMContainer", {{"ContainerId", kBoxA}, {"ContainerName", "Box A"}, {"Capacity", 10}});
    db.insert("MMContainer", {{"ContainerId", kBoxB}, {"ContainerName", "Box B"}, {"Capacity", 10}});
    for (int media : {41, 42, 43}) {
      db.insert("MMMedia", {{"MediaId", media}, {"BarCode", "B" + std::to_string(media)},
                            {"ContainerId", media == 43 ? 0 : kBoxA}});
    }
  }


  int64_t number(const std::string& sql, const std::vector<mm::db::SqlValue>& params = {}) {
    const auto rows = db.rows(sql, params);
    return rows.empty() || mm::db::isNull(rows[0][0]) ? -1 : mm::db::asInt(rows[0][0]);
  }

  // Each row of SQL as its values joined by '|'.
  std::vector<std::string> lines(const std::string& sql, const std::vector<mm::db::SqlValue>& params = {}) {
    std::vector<std::string> out;
    for (const auto& row : db.rows(sql, params)) {
      std::string line;
      for (size_t i = 0; i < row.size(); ++i) {
        if (i) line += '|';
        line += mm::db::isNull(row[i]) ? "NULL" : mm::db::asText(row[i]);
      }
      out.push_back(line);
    }
    return out;
  }

  // The recorded outside calls: "operation target arguments".
  std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const auto& row : db.rows("SELECT family, operation, target, arguments, result FROM PlatformRequests ORDER BY id",
                                   {}, mm::db::DbFile::Platform)) {
      out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]) + " " +
                    mm::db::asText(row[3]) + " " + mm::db::asText(row[4]));
    }
    return out;
  }
};

inline tPolicyInfo MovementTest::policy(const char* name, int ruleId) {
  tPolicyInfo info;
  std::strcpy(info.policyName, name);
  info.description = "weekly";
  info.policyFlag = 0x3;
  info.destExportLocationId = kVault;
  info.destLibraryId = -1;
  info.inTransitLocationId = kTransit;
  info.ruleId = ruleId;
  info.copyList = {{0, kStoragePolicy, kCopyA}, {0, kStoragePolicy, kCopyB}};
  info.containerId = kBoxA;
  std::strcpy(info.containerPattern, "BOX-%d");
  info.containerCapacity = 20;
  info.delayTimeInMinutes = 5;
  info.quitTimeInMinutes = 60;
  return info;
}

}  // namespace mm::test
