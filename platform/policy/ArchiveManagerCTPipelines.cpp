// ArchiveManagerCT: data interface pairs (archPipeline), the media agent of
// a copy's data path and the pipeline configuration of applications.
#include "platform/policy/ArchiveManagerCT.h"

#include <arpa/inet.h>
#include <netinet/in.h>

using mm::db::SqlResult;
using mm::db::SqlValue;

namespace {

// Stores and looks up data interface pairs in archPipeline, each with a source and a destination
// end. The methods working on pairs, and createArchConfig, hand their SQL to call() as a body that
// returns 0 or an error code; the two lookups over data paths run outside it and record success
// themselves. Column and parameter order is a contract here: pairOf reads rows by the positions in
// kPairColumns, and the lookups by ends bind their values in the order of kEndsWhere.
const char kPairColumns[] =
    "pipelineId, srcClientId, destClientId, srcInterface, destInterface, srcClientGroupId, destClientGroupId, status";

// Reads the columns by position, so the indexes must follow kPairColumns: the two interfaces sit
// at 3 and 4, between the client ids and the group ids. A column put in the middle of that text
// shifts every index after it.
ArchPipelineListAll_t pairOf(const mm::db::SqlRow& row) {
  ArchPipelineListAll_t pair;
  pair.Big1 = mm::db::asInt(row[0]);
  pair.srcClientId = mm::db::asInt(row[1]);
  pair.destClientId = mm::db::asInt(row[2]);
  pair.srcInterface = mm::db::asText(row[3]);
  pair.destInterface = mm::db::asText(row[4]);
  pair.srcClientGroupId = mm::db::asInt(row[5]);
  pair.destClientGroupId = mm::db::asInt(row[6]);
  pair.status = static_cast<int32_t>(mm::db::asInt(row[7]));
  return pair;
}

// Client ids come as unsigned values widened to 64 bits.
int64_t clientValue(uint64_t id) { return static_cast<int64_t>(id); }

// Matches both ends exactly and in direction: a pair stored from client 5 to client 9 is not found
// when asked for 9 to 5, and a group id of 0 matches only a stored 0, not any group. Statements
// that add conditions number them from ?5.
const char kEndsWhere[] =
    "srcClientId = ?1 AND destClientId = ?2 AND srcClientGroupId = ?3 AND destClientGroupId = ?4";

}  // namespace

int ArchiveManagerCT::getArchPipeLineListForClient(unsigned long long clientId,
                                                   GetArchPipeLineListForClientRet_t* ret, DBtran* tran) {
  const char* tag = "ArchiveManagerCT::getArchPipeLineListForClient";
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag,
              std::string("SELECT ") + kPairColumns +
                  " FROM archPipeline WHERE srcClientId = ?1 OR destClientId = ?1 ORDER BY pipelineId",
              {clientValue(clientId)}, r)) {
      return getErrorCode();
    }
    // Cleared only once the query has succeeded, so a failed call leaves the caller's list as it
    // was.
    ret->list.clear();
    for (const auto& row : r.rows) ret->list.push_back(pairOf(row));
    return 0;
  });
}

int ArchiveManagerCT::getArchPipeLineList(GetArchPipeLineListArgs_t* args, GetArchPipeLineListRet_t* ret) {
  const char* tag = "ArchiveManagerCT::getArchPipeLineList";
  return call(tag, args->tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag, std::string("SELECT ") + kPairColumns + " FROM archPipeline WHERE " + kEndsWhere +
                       " ORDER BY pipelineId",
              {clientValue(args->srcClientId), clientValue(args->destClientId), args->srcClientGroupId,
               args->destClientGroupId},
              r)) {
      return getErrorCode();
    }
    ret->list.clear();
    for (const auto& row : r.rows) {
      const ArchPipelineListAll_t pair = pairOf(row);
      ret->list.push_back({pair.Big1, pair.srcInterface, pair.destInterface, pair.status});
    }
    return 0;
  });
}

int ArchiveManagerCT::createArchPipeline(CreateArchPipelineArgs_t* args, CreateArchPipelineRet_t* /*ret*/) {
  const char* tag = "ArchiveManagerCT::createArchPipeline";
  // Either id is enough at each end: a source with client 0 and group 7 passes, one with both 0 is
  // refused before any SQL runs.
  if ((args->srcClientId == 0 && args->srcClientGroupId == 0) ||
      (args->destClientId == 0 && args->destClientGroupId == 0)) {
    return fail(tag, kErrInvalid, "a data interface pair needs a client or a client group at each end");
  }
  // One vector feeds both statements below: the first six entries are the lookup's ?1 to ?6 and
  // all seven are the INSERT's, so its order must suit both.
  const std::vector<SqlValue> values = {clientValue(args->srcClientId), clientValue(args->destClientId),
                                        args->srcClientGroupId,         args->destClientGroupId,
                                        args->srcInterface,             args->destInterface,
                                        int64_t{args->status}};
  return call(tag, args->tran, [&]() -> int {
    SqlResult r;
    // Binds the first six values only, as the lookup has no ?7. Status is not compared, so the
    // same ends and interfaces with another status still count as existing.
    if (!exec(tag,
              std::string("SELECT 1 FROM archPipeline WHERE ") + kEndsWhere +
                  " AND srcInterface = ?5 AND destInterface = ?6",
              {values.begin(), values.begin() + 6}, r)) {
      return getErrorCode();
    }
    if (!r.rows.empty()) {
      return fail(tag, kErrExists,
                  "a data interface pair " + args->srcInterface + " - " + args->destInterface + " exists for these ends");
    }
    if (!exec(tag,
              "INSERT INTO archPipeline (srcClientId, destClientId, srcClientGroupId, destClientGroupId, "
              "srcInterface, destInterface, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
              values)) {
      return getErrorCode();
    }
    return 0;
  });
}

int ArchiveManagerCT::deleteArchPipeLine(DeleteArchPipeLineArgs_t* args, DeleteArchPipeLineRet_t* /*ret*/) {
  const char* tag = "ArchiveManagerCT::deleteArchPipeLine";
  return call(tag, args->tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag, "DELETE FROM archPipeline WHERE pipelineId = ?1", {args->pipelineId}, r)) return getErrorCode();
    if (r.changes == 0) {
      return fail(tag, kErrNotFound, "data interface pair [" + std::to_string(args->pipelineId) + "]: not found");
    }
    return 0;
  });
}

int ArchiveManagerCT::deleteArchPipeLineByInterfaces(int srcClientId, int destClientId,
                                                     const std::string& srcInterface,
                                                     const std::string& destInterface, int srcClientGroupId,
                                                     int destClientGroupId, DBtran* tran) {
  const char* tag = "ArchiveManagerCT::deleteArchPipeLineByInterfaces";
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    // Client ids go through uint32_t and so are not sign-extended: -1 is looked up as 4294967295.
    // Group ids keep their sign.
    if (!exec(tag,
              std::string("DELETE FROM archPipeline WHERE ") + kEndsWhere +
                  " AND srcInterface = ?5 AND destInterface = ?6",
              {clientValue(static_cast<uint32_t>(srcClientId)), clientValue(static_cast<uint32_t>(destClientId)),
               int64_t{srcClientGroupId}, int64_t{destClientGroupId}, srcInterface, destInterface},
              r)) {
      return getErrorCode();
    }
    if (r.changes == 0) {
      return fail(tag, kErrNotFound, "data interface pair " + srcInterface + " - " + destInterface + ": not found");
    }
    return 0;
  });
}

namespace {

// True when INTERFACE names a host by its name: not empty, and not an
// address literal.
bool namesHost(const std::string& interfaceName) {
  if (interfaceName.empty()) return false;
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, interfaceName.c_str(), address) != 1 &&
         inet_pton(AF_INET6, interfaceName.c_str(), address) != 1;
}

}  // namespace

// Puts newHostName in place of whatever host name stands at the client's own ends; the old name is
// not compared, and ends given as addresses or left empty stay. Finding nothing to rename is a
// success.
int ArchiveManagerCT::renameArchPipeLine(int clientId, const std::string& newHostName, DBtran* tran) {
  const char* tag = "ArchiveManagerCT::renameArchPipeLine";
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag,
              "SELECT pipelineId, srcClientId, destClientId, srcInterface, destInterface, srcClientGroupId, "
              "destClientGroupId FROM archPipeline WHERE srcClientId = ?1 OR destClientId = ?1 ORDER BY pipelineId",
              {clientValue(static_cast<uint32_t>(clientId))}, r)) {
      return getErrorCode();
    }
    const int64_t client = clientValue(static_cast<uint32_t>(clientId));
    for (const auto& row : r.rows) {
      std::string source = mm::db::asText(row[3]);
      std::string destination = mm::db::asText(row[4]);
      // An end that names a client group is the group's, whatever client
      // it names too: its interface is not the client's to rename.
      const bool renameSource = mm::db::asInt(row[1]) == client && mm::db::asInt(row[5]) == 0 && namesHost(source);
      // Each end is judged alone, since the query returns a pair when the client is at either one.
      // With the client at both ends, both can be renamed.
      const bool renameDestination =
          mm::db::asInt(row[2]) == client && mm::db::asInt(row[6]) == 0 && namesHost(destination);
      if (!renameSource && !renameDestination) continue;
      if (renameSource) source = newHostName;
      if (renameDestination) destination = newHostName;
      // Writes both columns each time; an end that is not renamed gets back the text just read.
      if (!exec(tag, "UPDATE archPipeline SET srcInterface = ?2, destInterface = ?3 WHERE pipelineId = ?1",
                {row[0], source, destination})) {
        return getErrorCode();
      }
    }
    return 0;
  });
}

int ArchiveManagerCT::getMediaAgentByAGC(GetMediaAgentByAGCArgs_t* args, GetMediaAgentRetCT_t* ret) {
  const char* tag = "ArchiveManagerCT::getMediaAgentByAGC";
  SqlResult r;
  // The copy's default data path (flag bit 1) first, then by priority and id.
  if (!exec(tag,
            "SELECT dp.HostClientId, COALESCE(c.name, ''), COALESCE(c.net_hostname, '') FROM MMDataPath dp "
            "JOIN archGroupCopy g ON g.id = dp.CopyId "
            "LEFT JOIN APP_Client c ON c.id = dp.HostClientId "
            "WHERE dp.CopyId = ?1 AND (?2 = 0 OR g.archGroupId = ?2) "
            "ORDER BY (dp.Flag & 1) DESC, dp.Priority, dp.DataPathId LIMIT 1",
            {args->copyId, args->storagePolicyId}, r)) {
    return getErrorCode();
  }
  if (r.rows.empty()) {
    return fail(tag, kErrNotFound, "no data path of storage policy copy [" + std::to_string(args->copyId) + "]");
  }
  ret->clientId = mm::db::asInt(r.rows[0][0]);
  ret->Text1 = mm::db::asText(r.rows[0][1]);
  ret->hostName = mm::db::asText(r.rows[0][2]);
  setDBError(mm::db::kOk);
  return 0;
}

int ArchiveManagerCT::getPipeConfigList(GetPipeConfigListArgs_t* args, GetPipeConfigListRet_t* ret) {
  const char* tag = "ArchiveManagerCT::getPipeConfigList";
  const std::string what = "application [" + std::to_string(args->applicationId) + "]";
  if (!found(tag, "SELECT 1 FROM APP_Application WHERE id = ?1", {args->applicationId}, kErrNotFound, what)) {
    return getErrorCode();
  }
  SqlResult pairs;
  SqlResult config;
  // requestValue is used as a copy id: the pairs wanted run from the application's client to a
  // host of one of that copy's data paths. IN, unlike a join, lists a pair once even when the copy
  // has two paths on the same host.
  if (!exec(tag,
            "SELECT p.pipelineId, p.srcInterface, p.destInterface FROM archPipeline p "
            "JOIN APP_Application a ON a.id = ?1 AND p.srcClientId = a.clientId "
            "WHERE p.destClientId IN (SELECT HostClientId FROM MMDataPath WHERE CopyId = ?2) ORDER BY p.pipelineId",
            {args->applicationId, args->requestValue}, pairs) ||
      !exec(tag, "SELECT configValue FROM archPipelineConfig WHERE appId = ?1", {args->applicationId}, config)) {
    return getErrorCode();
  }
  ret->list.clear();
  for (const auto& row : pairs.rows) {
    ret->list.push_back({mm::db::asInt(row[0]), mm::db::asText(row[1]), mm::db::asText(row[2])});
  }
  // -1 tells an application with no configuration row from one whose stored value is 0.
  ret->number = config.rows.empty() ? -1 : mm::db::asInt(config.rows[0][0]);
  setDBError(mm::db::kOk);
  return 0;
}

int ArchiveManagerCT::createArchConfig(CreateArchConfigArgs_t* args, CreateArchConfigRet_t* /*ret*/) {
  const char* tag = "ArchiveManagerCT::createArchConfig";
  return call(tag, nullptr, [&]() -> int {
    // The application is checked first so that no row is stored for an unknown id. INSERT OR
    // REPLACE overwrites an earlier value only where appId is a unique key of archPipelineConfig;
    // without one it would add a second row.
    if (!found(tag, "SELECT 1 FROM APP_Application WHERE id = ?1", {args->applicationId}, kErrNotFound,
               "application [" + std::to_string(args->applicationId) + "]") ||
        !exec(tag, "INSERT OR REPLACE INTO archPipelineConfig (appId, configValue) VALUES (?1, ?2)",
              {args->applicationId, int64_t{args->configValue}})) {
      return getErrorCode();
    }
    return 0;
  });
}
