// The small database of the deduplication report tests and the helpers that
// send their requests:
//
//   storage policy 1 "policy one", its copy 11 "primary", which writes to
//   stores 101 ("store 101", four partitions 1001 to 1004) and 102 (no
//   partition); every partition is served by media agent 9 "ma9", index
//   cache 1 and access path 1 "/ddb/p1", all enabled and online;
//   user 1 (alice) may see storage policy 1, user 2 (bob) holds no right.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test {

constexpr int kDedupAlice = 1;
constexpr int kDedupBob = 2;

inline void addDedupReportsFixture(TestDb& db) {
  using namespace mm::security;
  db.insert("archGroup", {{"id", 1}, {"name", "policy one"}});
  db.insert("archGroupCopy", {{"id", 11}, {"archGroupId", 1}, {"name", "primary"}, {"SIDBStoreId", 101}});
  db.insert("APP_Client", {{"id", 9}, {"name", "ma9"}});
  db.insert("MMHost", {{"ClientId", 9}, {"MMHostEnabled", 1}, {"MMHostSoftState", 1}});
  db.insert("IdxCache", {{"IdxCacheId", 1}, {"IdxCacheType", 2}});
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 1}, {"IdxCacheId", 1}, {"ClientId", 9}, {"Path", "/ddb/p1"},
                              {"Enabled", 1}, {"SoftState", 1}});
  for (int store : {101, 102}) {
    db.insert("IdxSIDBStore", {{"SIDBStoreId", store}, {"SIDBStoreName", "store " + std::to_string(store)},
                               {"DomionId", 2}, {"Version", 11}});
    db.insert("archCopySIDBStore", {{"CopyId", 11}, {"SIDBStoreId", store}, {"DomionId", 2}});
  }
  for (int subStore : {1001, 1002, 1003, 1004}) {
    db.insert("IdxSIDBSubStore", {{"SubStoreId", subStore}, {"SIDBStoreId", 101}, {"domionId", 2}, {"ClientId", 9},
                                  {"IdxCacheId", 1}, {"IdxAccessPathId", 1}});
  }
  db.insert("SecUsers", {{"UserId", kDedupAlice}, {"UserName", "alice"}});
  db.insert("SecUsers", {{"UserId", kDedupBob}, {"UserName", "bob"}});
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kDedupAlice},
                                {"RightId", kRightManage}, {"EntityCode", kEntityStoragePolicy}, {"EntityId", 1},
                                {"DomainId", 2}});
}

// A body of MMGetDDBEngines that gives one row per value of x in ROWS: the
// columns named in SET take their SQL expression (x, the inputs ?1 to ?6),
// every other column 0.
inline std::string enginesBody(const std::string& rows, const std::vector<std::pair<int, std::string>>& set) {
  constexpr int kColumns = 47;
  std::string select;
  for (int c = 1; c <= kColumns; ++c) {
    std::string value = "0";
    for (const auto& [column, expression] : set)
      if (column == c) value = expression;
    select += (c > 1 ? ", " : "") + value;
  }
  return "WITH n(x) AS (VALUES " + rows + ") SELECT " + select + " FROM n;";
}

}  // namespace mm::test
