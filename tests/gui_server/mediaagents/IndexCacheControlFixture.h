// The small database of the index cache control tests:
//   users 1 (manages the central server's storage and every media agent),
//   2 (no right);
//   media agents (online unless said): 1 "ma1" (release 16) with its private
//   cache 1 "cache1" (cleanup 20%, thresholds 1,024 and 2,048 MB) in pool 1
//   "pool1" (not shared, 15 days), access path 1 "/idx"; 6 "ma2", offline;
//   7 "ma3" (release 16), catalog server of the server profile cache 3
//   "serverProfile" in shared pool 3 (30 days), its access path 3 to it;
//   8 "ma4" with its private cache 4 in pool 4 on the network share
//   "//nas/share/idx" (access path 4);
//   the file-system share profile cache 2 "shareProfile" in shared pool 2,
//   with no access path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "platform/db/SqlValue.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"

namespace mm::test::indexcachecontrol {

enum User : int { kAdmin = 1, kViewer = 2 };

inline constexpr char kControl[] = "EvMediaMgr::onMsgIndexCacheControl";
inline constexpr char kProperties[] = "EvMediaMgr::onMsgGetIndexCacheProperties";

using mm::test::Element;
using mm::test::i32;
using mm::test::idText;

inline Element op(int code) { return i32(4001, code); }

inline const std::string kStorageRefusal =
    "User [2] does not have the right to manage the storage configuration of the central server.";

inline void addFixture(TestDb& db) {
  using namespace mm::security;
  db.insert("SecUsers", {{"UserId", kAdmin}, {"UserName", std::string("admin")}});
  db.insert("SecUsers", {{"UserId", kViewer}, {"UserName", std::string("viewer")}});
  db.insert("SecCapabilities", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kAdmin},
                                {"DomainId", int64_t{kLocalDomionId}},
                                {"Capability", kCapabilityManageStorage}});
  // User 1 also manages every media agent (the media agent request of a bridge).
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser},
                                {"PrincipalId", kAdmin},
                                {"RightId", kRightManage},
                                {"EntityCode", kEntityMediaAgent},
                                {"EntityId", 0},
                                {"DomainId", int64_t{kLocalDomionId}}});
  const struct {
    int id;
    const char* name;
    int softState;
  } agents[] = {{1, "ma1", 1}, {6, "ma2", 0}, {7, "ma3", 1}, {8, "ma4", 1}};
  for (const auto& a : agents) {
    db.insert("APP_Client", {{"id", a.id}, {"name", std::string(a.name)},
                             {"net_hostname", std::string(a.name) + ".example.test"}, {"releaseId", 16}});
    db.insert("MMHost", {{"ClientId", a.id}, {"MMHostSoftState", a.softState}, {"MMHostEnabled", 1}});
  }
  const struct {
    int id;
    const char* name;
    int shared;
    int days;
  } pools[] = {{1, "pool1", 0, 15}, {2, "sharePool", 1, 20}, {3, "serverPool", 1, 30}, {4, "pool4", 0, 10}};
  for (const auto& p : pools)
    db.insert("IdxPool", {{"IdxPoolId", p.id}, {"Description", std::string(p.name)}, {"isShared", p.shared},
                          {"AgeingDays", p.days}});
  const struct {
    int id;
    const char* name;
    int server;
  } caches[] = {{1, "cache1", 0}, {2, "shareProfile", 0}, {3, "serverProfile", 7}, {4, "cache4", 0}};
  for (const auto& c : caches)
    db.insert("IdxCache", {{"IdxCacheId", c.id}, {"IdxPoolId", c.id}, {"IdxCacheType", 1},
                           {"Description", std::string(c.name)}, {"CatalogServerClientId", c.server},
                           {"AgeingDiskSpacePercent", 20}, {"MinFreeSpaceMB", 1024}, {"FreeSpaceWarningMB", 2048}});
  const struct {
    int id;
    int cache;
    int client;
    const char* path;
  } paths[] = {{1, 1, 1, "/idx"}, {3, 3, 7, "/idx3"}, {4, 4, 8, "//nas/share/idx"}};
  for (const auto& p : paths)
    db.insert("IdxAccessPath", {{"IdxAccessPathId", p.id}, {"IdxCacheId", p.cache}, {"ClientId", p.client},
                                {"Path", std::string(p.path)}, {"Enabled", 1}, {"SoftState", 1}});
}

// The first column of each row SQL reads from the main file, as texts.
inline std::vector<std::string> column(TestDb& db, const std::string& sql) {
  std::vector<std::string> out;
  for (const auto& row : db.rows(sql)) out.push_back(mm::db::asText(row[0]));
  return out;
}

// The texts of the events raised, oldest first.
inline std::vector<std::string> eventTexts(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT message FROM Events ORDER BY id", {}, mm::db::DbFile::Platform))
    out.push_back(mm::db::asText(row[0]));
  return out;
}

}  // namespace mm::test::indexcachecontrol
