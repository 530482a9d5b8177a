// KVMMIdxSIDBStoreInfo: corrupted partitions as bound SQL over the store and
// partition tables, after the check for a reconstruction that has not ended.
#include "platform/mm/KVMMIdxSIDBStoreInfo.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMMiscDB.h"

namespace {

// Finds the partitions of a set of stores that need a reconstruction. The two public calls differ
// only in the SQL text that selects the stores, and corrupted uses that text twice with the same
// ?1: first alone, to check each store for a reconstruction still under way, then as a subquery
// that picks the partitions. One pending store fails the whole call.
constexpr const char* kCopyStores =
    "SELECT l.SIDBStoreId FROM archCopySIDBStore l JOIN IdxSIDBStore s ON s.SIDBStoreId = l.SIDBStoreId"
    " WHERE l.CopyId = ?1 AND s.SealedTime = 0";
// Gives the id back as a one-row result, so a single store fits the same subquery. It reads no
// table: neither the store's existence nor its sealing is checked.
constexpr const char* kOneStore = "SELECT ?1";

}  // namespace

int KVMMIdxSIDBStoreInfo::getCorruptedSubStoreListForCopy(int copyId, std::vector<MMIdxSIDBSubStoreInfo>& list,
                                                          int& error) {
  return corrupted(kCopyStores, copyId, "copy [" + std::to_string(copyId) + "]", list, error);
}

int KVMMIdxSIDBStoreInfo::getCorruptedSubStoreListForSIDBStore(int storeId, std::vector<MMIdxSIDBSubStoreInfo>& list,
                                                               int& error) {
  return corrupted(kOneStore, storeId, "deduplication store [" + std::to_string(storeId) + "]", list, error);
}

int KVMMIdxSIDBStoreInfo::corrupted(const char* stores, int id, const std::string& what,
                                    std::vector<MMIdxSIDBSubStoreInfo>& list, int& error) {
  EvDebug log("KVMMIdxSIDBStoreInfo::corrupted");
  auto failed = [&](int code, const std::string& text) {
    error = code;
    setLastError(code, what + ": " + text);
    log.error("%s: %s", what.c_str(), text.c_str());
    return -1;
  };
  const auto ids = mm::db::execSql(mm::db::DbFile::Main, stores, {int64_t{id}});
  if (!ids.ok()) return failed(kErrDatabaseRead, ids.error);
  MMDebug debug;
  MMMiscDB misc(debug);
  for (const mm::db::SqlRow& row : ids.rows) {
    const int storeId = static_cast<int>(mm::db::asInt(row[0]));
    bool running = false;
    // A failed check ends the call as well; otherwise an unknown state would pass for no
    // reconstruction running.
    if (misc.isReconstructionRunningForStore(storeId, running) != 0)
      return failed(kErrDatabaseRead, "the reconstruction jobs could not be read");
    if (running) {
      return failed(kErrReconstructionPending,
                    "a reconstruction of store [" + std::to_string(storeId) + "] has not ended");
    }
  }
  // The parentheses around the OR are needed: AND binds tighter, and without them partitions with
  // the flag would come from every store.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("SELECT SIDBStoreId, SubStoreId FROM IdxSIDBSubStore WHERE SIDBStoreId IN (") +
                                     stores + ") AND (Status = 1 OR (flags & 4194304) <> 0)"
                                              " ORDER BY SIDBStoreId, SubStoreId",
                                 {int64_t{id}});
  if (!r.ok()) return failed(kErrDatabaseRead, r.error);
  // The caller's list is replaced only now; after a failure it still holds its old content.
  list.clear();
  for (const mm::db::SqlRow& row : r.rows)
    list.push_back({static_cast<int>(mm::db::asInt(row[0])), static_cast<int>(mm::db::asInt(row[1]))});
  error = 0;
  return setLastError(0);
}
