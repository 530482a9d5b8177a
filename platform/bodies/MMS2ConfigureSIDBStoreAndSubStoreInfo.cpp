// Native body of the procedure MMS2ConfigureSIDBStoreAndSubStoreInfo: creates
// a deduplication store (operation 1) or adds partitions to one (operation
// 15) from the XML text of an EVGui::ParallelDedupConfigReq (?1); ?2, the
// text locale, is accepted and selects nothing.
//
// Operation 1 creates the store from the store record (field 8: name,
// alias, flags, minimum object size) in the Domion of request field 2, with
// first backup time -1 (no backup yet), links it to the copy of field 3
// (archCopySIDBStore) and makes it the copy's active store when the copy
// has none.  Operation 15 adds to the store of field 8.1, which must be
// linked to the copy of field 3: rights were checked on that copy, so a
// store of another copy is refused.
//
// Each partition of each media agent of field 9 becomes an IdxSIDBSubStore
// row on that media agent (first backup time -1, its group number), served
// by one access path per media agent and path: an access path of that media
// agent with exactly that path whose index cache holds deduplication
// databases (IdxCacheType 2) is reused, the lowest id first; otherwise a new
// index cache of type 2 and a new access path (enabled and online) are
// created with the partition's thresholds.  The request carries no
// password; none is written.
//
// One row per partition, ordered by access path id then partition id.  A
// refusal is one row with a non-zero o_errorCode and an English text; every
// check runs before the first write, so a refusal writes nothing (and a
// failed statement undoes the body's savepoint):
//   0x3e000660  the text does not parse or is another class
//   0x3e000004  an operation other than 1 and 15, or a number that does not
//               fit 32 bits
//   0x3e0004e1  the copy of field 3 does not exist
//   0x3e0007f9  the store of an operation 15 is not linked to that copy
//   0x3e00007b  a media agent id that names no media agent (MMHost)
//   0x3e00069b  an empty path
//   0x3e00069c  a path with a control character or a double quote (paths
//               later reach the directory move tool)
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/bodies/PlatformBodies.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::db::SqlResult;
using mm::db::SqlValue;

constexpr int kBadRequest = 0x3e000660;        // EV_E_MM_INVALIDXMLDOCUMENT
constexpr int kBadArgument = 0x3e000004;       // EV_E_MM_INVALID_ARGUMENT
constexpr int kUnknownCopy = 0x3e0004e1;       // EV_E_MM_SIDB_INCORRECT_COPYID
constexpr int kUnknownStore = 0x3e0007f9;      // EV_E_MM_SIDB_INVALID_STOREID
constexpr int kNotAMediaAgent = 0x3e00007b;    // EV_E_MM_UNKNOWN_MED_AGENT_NAME
constexpr int kEmptyPath = 0x3e00069b;         // EV_E_MM_NULLOREMPTYPATH
constexpr int kBadPathCharacter = 0x3e00069c;  // EV_E_MM_INVALIDPATHCHARACTER

constexpr int64_t kAddStore = 1;
constexpr int64_t kAddPartitions = 15;
constexpr int64_t kNoBackupYet = -1;
constexpr int64_t kDedupCacheType = 2;
constexpr size_t kMaxErrorBytes = 4096;

bool fits32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// A text for the error column: at most 4,096 bytes, not cut inside a UTF-8
// character.
std::string errorText(std::string text) {
  if (text.size() <= kMaxErrorBytes) return text;
  size_t end = kMaxErrorBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

bool badPathCharacter(const std::string& path) {
  return std::any_of(path.begin(), path.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f || c == '"';
  });
}

struct Partition {
  int64_t mediaAgent;
  std::string path;
  int64_t group, threshold, warning;
};

// What the request asks for, checked: the writes follow from it alone.
struct Plan {
  int64_t operation = 0;
  int64_t copyId = 0;
  int64_t domionId = 0;
  int64_t storeId = 0;  // operation 15: the store to extend
  std::string name, alias;
  int64_t flags = 0, minObjSizeKB = 0;
  std::vector<Partition> partitions;
};

class Configurer {
 public:
  explicit Configurer(mm::db::NativeCall& call) : call_(call) {}

  int run() {
    EVGui::ParallelDedupConfigReq request;
    if (request.unserialize(mm::db::asText(call_.inputs.at(0))) != 0)
      return refuse(kBadRequest, "The text is not a deduplication configuration request.");
    Plan plan;
    const int code = check(request, plan);
    if (code != 0 || refused_) return code;
    return write(plan);
  }

 private:
  // Fills PLAN from REQUEST; 0, a refusal row (0 too) or an error code.
  int check(const EVGui::ParallelDedupConfigReq& request, Plan& plan) {
    plan.operation = request.getInt(5);
    if (plan.operation != kAddStore && plan.operation != kAddPartitions)
      return refuse(kBadArgument, "Operation [" + std::to_string(plan.operation) +
                                      "] is neither a store add (1) nor a partition add (15).");
    plan.copyId = request.getInt(3);
    if (!fits32(plan.copyId)) return outOfRange("the copy id");
    SqlResult copy = exec("SELECT 1 FROM archGroupCopy WHERE id = ?1", {plan.copyId});
    if (!copy.ok()) return failure_;
    if (copy.rows.empty())
      return refuse(kUnknownCopy, "Storage policy copy [" + std::to_string(plan.copyId) + "] does not exist.");

    const VLMessageBase* store = request.findObject(8);
    if (plan.operation == kAddStore) {
      plan.domionId = request.getInt(2);
      if (!fits32(plan.domionId)) return outOfRange("the Domion id");
      if (store) {
        plan.name = store->getText(2);
        plan.alias = store->getText(6);
        plan.flags = store->getInt(36);
        plan.minObjSizeKB = store->getInt(33);
        if (!fits32(plan.flags)) return outOfRange("the store flags");
      }
    } else {
      plan.storeId = store ? store->getInt(1) : 0;
      SqlResult linked = exec(
          "SELECT s.DomionId FROM IdxSIDBStore s "
          "JOIN archCopySIDBStore l ON l.SIDBStoreId = s.SIDBStoreId AND l.CopyId = ?2 "
          "WHERE s.SIDBStoreId = ?1",
          {plan.storeId, plan.copyId});
      if (!linked.ok()) return failure_;
      if (linked.rows.empty())
        return refuse(kUnknownStore, "Deduplication store [" + std::to_string(plan.storeId) +
                                         "] is not a store of copy [" + std::to_string(plan.copyId) + "].");
      plan.domionId = mm::db::asInt(linked.rows.front().at(0));
    }
    return checkPartitions(request, plan);
  }

  int checkPartitions(const EVGui::ParallelDedupConfigReq& request, Plan& plan) {
    const VLMessageBase* config = request.findObject(9);
    const MessageList* mediaAgents = config ? config->findList(2) : nullptr;
    if (!mediaAgents) return 0;
    for (const VLMessageBase& mediaAgent : *mediaAgents) {
      const VLMessageBase* client = mediaAgent.findObject(1);
      const int64_t id = client ? client->getInt(1) : 0;
      SqlResult host = exec("SELECT 1 FROM MMHost WHERE ClientId = ?1", {id});
      if (!host.ok()) return failure_;
      if (host.rows.empty() || id <= 0)
        return refuse(kNotAMediaAgent, "Client [" + std::to_string(id) + "] is not a media agent.");
      const MessageList* partitions = mediaAgent.findList(6);
      if (!partitions) continue;
      for (const VLMessageBase& partition : *partitions) {
        const VLMessageBase* accessPath = partition.findObject(2);
        Partition p{id, accessPath ? accessPath->getText(8) : std::string(), partition.getInt(3),
                    partition.getInt(6), partition.getInt(7)};
        const std::string where = " of a partition on media agent [" + std::to_string(id) + "]";
        if (p.path.empty()) return refuse(kEmptyPath, "The path" + where + " is empty.");
        if (badPathCharacter(p.path))
          return refuse(kBadPathCharacter, "The path" + where + " holds a control character or a double quote.");
        if (!fits32(p.group) || !fits32(p.threshold) || !fits32(p.warning))
          return outOfRange("the group number or a threshold" + where);
        plan.partitions.push_back(std::move(p));
      }
    }
    return 0;
  }

  int write(const Plan& plan) {
    int64_t storeId = plan.storeId;
    if (plan.operation == kAddStore) {
      SqlResult store = exec(
          "INSERT INTO IdxSIDBStore (SIDBStoreName, SIDBStoreAliasName, DomionId, FirstBackupTime, "
          "MinObjSizeKB, flags) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
          {plan.name, plan.alias, plan.domionId, kNoBackupYet, plan.minObjSizeKB, plan.flags});
      if (!store.ok()) return failure_;
      storeId = store.lastInsertId;
      if (!exec("INSERT INTO archCopySIDBStore (CopyId, SIDBStoreId, DomionId) VALUES (?1, ?2, ?3)",
                {plan.copyId, storeId, plan.domionId})
               .ok() ||
          !exec("UPDATE archGroupCopy SET SIDBStoreId = ?2 WHERE id = ?1 AND SIDBStoreId = 0", {plan.copyId, storeId})
               .ok())
        return failure_;
    }
    // (media agent, path) -> (access path id, index cache id)
    std::map<std::pair<int64_t, std::string>, std::pair<int64_t, int64_t>> paths;
    std::vector<std::tuple<int64_t, int64_t, int64_t, int64_t>> created;  // access path, partition, cache, client
    for (const Partition& p : plan.partitions) {
      auto found = paths.find({p.mediaAgent, p.path});
      if (found == paths.end()) {
        std::pair<int64_t, int64_t> ids;
        if (!accessPathFor(p, ids)) return failure_;
        found = paths.emplace(std::pair{p.mediaAgent, p.path}, ids).first;
      }
      const auto [pathId, cacheId] = found->second;
      SqlResult partition = exec(
          "INSERT INTO IdxSIDBSubStore (SIDBStoreId, domionId, GroupNumber, IdxCacheId, IdxAccessPathId, ClientId, "
          "FirstBackupTime) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
          {storeId, plan.domionId, p.group, cacheId, pathId, p.mediaAgent, kNoBackupYet});
      if (!partition.ok()) return failure_;
      created.emplace_back(pathId, partition.lastInsertId, cacheId, p.mediaAgent);
    }
    std::sort(created.begin(), created.end());
    for (const auto& [pathId, partitionId, cacheId, client] : created)
      call_.rows.push_back({storeId, partitionId, cacheId, pathId, client, int64_t{0}, std::string()});
    return 0;
  }

  // The access path of P's media agent and path, reused or created.
  bool accessPathFor(const Partition& p, std::pair<int64_t, int64_t>& ids) {
    SqlResult existing = exec(
        "SELECT ap.IdxAccessPathId, ap.IdxCacheId FROM IdxAccessPath ap "
        "JOIN IdxCache c ON c.IdxCacheId = ap.IdxCacheId AND c.IdxCacheType = ?3 "
        "WHERE ap.ClientId = ?1 AND ap.Path = ?2 COLLATE BINARY ORDER BY ap.IdxAccessPathId LIMIT 1",
        {p.mediaAgent, p.path, kDedupCacheType});
    if (!existing.ok()) return false;
    if (!existing.rows.empty()) {
      ids = {mm::db::asInt(existing.rows.front().at(0)), mm::db::asInt(existing.rows.front().at(1))};
      return true;
    }
    SqlResult cache = exec("INSERT INTO IdxCache (IdxCacheType, MinFreeSpaceMB, FreeSpaceWarningMB) VALUES (?1, ?2, ?3)",
                           {kDedupCacheType, p.threshold, p.warning});
    if (!cache.ok()) return false;
    SqlResult path = exec(
        "INSERT INTO IdxAccessPath (IdxCacheId, ClientId, Path, Enabled, SoftState, DiskFreeThresholdMB, "
        "DiskFreeWarningThreshholdMB) VALUES (?1, ?2, ?3, 1, 1, ?4, ?5)",
        {cache.lastInsertId, p.mediaAgent, p.path, p.threshold, p.warning});
    if (!path.ok()) return false;
    ids = {path.lastInsertId, cache.lastInsertId};
    return true;
  }

  int outOfRange(const std::string& what) {
    return refuse(kBadArgument, "The value of " + what + " does not fit 32 bits.");
  }

  int refuse(int code, const std::string& text) {
    call_.rows.push_back(
        {int64_t{0}, int64_t{0}, int64_t{0}, int64_t{0}, int64_t{0}, int64_t{code}, errorText(text)});
    refused_ = true;
    return 0;
  }

  SqlResult exec(const std::string& sql, const std::vector<SqlValue>& params) {
    SqlResult r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
    if (!r.ok()) {
      call_.error = r.error;
      failure_ = r.code;
    }
    return r;
  }

  mm::db::NativeCall& call_;
  int failure_ = 0;
  bool refused_ = false;
};

}  // namespace

MM_NATIVE_BODY(MMS2ConfigureSIDBStoreAndSubStoreInfo) { return Configurer(call).run(); }
