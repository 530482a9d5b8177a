// The small database of the domain migration and scheduled export tests and
// the helpers that call their handlers through the host's entries:
//   remote central servers "ct2client" (interface "ct2.example", child 7)
//   and "ct3client" ("ct3.example", child 8);
//   domain 7 "ydm7" (central-server GUID "guid-7");
//   clients 2 "cs" (host "cs.local", job results "<job results folder>"),
//   12 "ma12" (host "ct2.example") and 13 "lost" (host "unknown.example");
//   media type 4 "LTO7";
//   users 1 "admin" (may manage the storage configuration) and 3 "viewer"
//   (no right).
// Nothing answers a platform call unless a test configures it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "HostCallFixture.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test {

inline void addDomainMigrationRows(TestDb& db, const std::string& jobResultDir = "/var/jobresults") {
  db.insert("YDMRemoteCentralServer",
            {{"ClientName", "ct2client"}, {"InterfaceName", "ct2.example"}, {"DisplayName", "Remote two"},
             {"ChildId", 7}});
  db.insert("YDMRemoteCentralServer",
            {{"ClientName", "ct3client"}, {"InterfaceName", "ct3.example"}, {"DisplayName", "Remote three"},
             {"ChildId", 8}});
  db.insert("APP_Domion", {{"id", 7}, {"aliasName", "ydm7"}, {"ctGUID", "guid-7"}});
  db.insert("APP_Client", {{"id", 2}, {"name", "cs"}, {"net_hostname", "cs.local"}, {"jobResultDir", jobResultDir}});
  db.insert("APP_Client", {{"id", 12}, {"name", "ma12"}, {"net_hostname", "ct2.example"}});
  db.insert("APP_Client", {{"id", 13}, {"name", "lost"}, {"net_hostname", "unknown.example"}});
  db.insert("MMMediaType", {{"MediaTypeId", 4}, {"MediaTypeName", "LTO7"}});
  db.insert("SecUsers", {{"UserId", 1}, {"UserName", "admin"}});
  db.insert("SecUsers", {{"UserId", 3}, {"UserName", "viewer"}});
  db.insert("SecCapabilities", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", 1},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}},
                                {"Capability", mm::security::kCapabilityManageStorage}});
}

// One call of the XML handler HANDLER by the host, as user 1 ("admin"), or
// as USER.
inline HostCallRun callXml(EvMediaMgr& mgr, const char* handler, const std::string& text, int user = 1) {
  return callHost(
      mgr, handler, user,
      [user](MessageInfo& info) {
        info.setUserName(user == 1 ? "admin" : "viewer");
        info.header.sequenceNumber = 5;
      },
      nullptr, 0, &text);
}

}  // namespace mm::test
