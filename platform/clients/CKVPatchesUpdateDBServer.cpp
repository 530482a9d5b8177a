// CKVPatchesUpdateDBServer: cache status rows of update cache agents.
#include "platform/clients/CKVPatchesUpdateDBServer.h"

#include "platform/clients/ClientProperties.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

// Stores the cache status of update agents and reads the version and patch text that a client
// reported. The status is written in one statement keyed on AgentId: status 3 for agent 7 adds a
// row, and a later status 1 changes that same row.
int CKVPatchesUpdateDBServer::SetUpdateAgentCacheStatus(int agentId, int, int status, bool, bool) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "INSERT INTO UpdateAgentCacheStatus (AgentId, Status) VALUES (?1, ?2)"
                                 " ON CONFLICT (AgentId) DO UPDATE SET Status = excluded.Status",
                                 {int64_t{agentId}, int64_t{status}});
  if (r.code != mm::db::kOk) {
    EvDebug().Error("CKVPatchesUpdateDBServer::SetUpdateAgentCacheStatus", "update cache agent [%d]: %s", agentId,
                    r.error.c_str());
  }
  return r.code;
}

int CKVPatchesUpdateDBServer::GetUpdateInfo(int clientId, std::string& text, int, bool) {
  // Cleared before the read because the -1 branch below returns success without touching the text
  // again.
  text.clear();
  const int code = ClientProperties(clientId).getVersionAndPatchInfo(text);
  if (code == -1) return 0;  // nothing reported
  if (code != 0) text.clear();
  return code;
}
