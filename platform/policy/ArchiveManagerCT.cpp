// ArchiveManagerCT: storage policies, copies and DDB subclients as rows.
#include "platform/policy/ArchiveManagerCT.h"

using mm::db::SqlResult;
using mm::db::SqlValue;

namespace {

// Keeps storage policies, their copies and the DDB subclients of clients as database rows. A
// method first looks up the rows its arguments name and reports a missing, duplicate or refused
// one through fail, and only then writes. The writing methods hand their body as a lambda to call
// together with the caller's DBtran, so that a failure part way leaves nothing changed. When exec
// or found returns false, the method passes on getErrorCode. deletePolicy and deleteCopy share
// removeCopies, which relies on running inside their call.
std::string policyWhat(long long id) { return "storage policy [" + std::to_string(id) + "]"; }
std::string copyWhat(long long id) { return "storage policy copy [" + std::to_string(id) + "]"; }

}  // namespace

int ArchiveManagerCT::getProperties(ArchGroupCopyKey_t& key, ArchGroupCopy_t& row, DBtran* tran) {
  ArchGroupCopy table(tran);
  // With a policy id in the key, a copy that exists under another policy counts as not found; with
  // 0, the copy id alone decides.
  if (key.storagePolicyId != 0) {
    table.setWhere("id = %lld AND archGroupId = %lld", key.copyId, key.storagePolicyId);
  } else {
    table.setWhere("id = %lld", key.copyId);
  }
  const int code = getOneRow(&table, false, -1, 0);
  // A missing row is the caller's wrong id and gets kErrNotFound; other codes are database
  // failures, and for those the code itself is handed to fail as well.
  if (code == mm::db::kNoData) return fail("ArchiveManagerCT::getProperties", kErrNotFound, copyWhat(key.copyId) + ": not found");
  if (code != mm::db::kOk) return fail("ArchiveManagerCT::getProperties", kErrDatabase, table.getErrorStr(code), code);
  // ROW is written only after both error checks, so on failure the caller's record keeps its old
  // content.
  row = *table.getDataPtr();
  setDBError(mm::db::kOk);
  return 0;
}

// Works as the copy overload does, but on archGroup and by the policy id alone; ROW is likewise
// untouched on failure.
int ArchiveManagerCT::getProperties(ArchGroupKey_t& key, ArchGroup_t& row, DBtran* tran) {
  ArchGroup table(tran);
  table.setWhere("id = %lld", key.storagePolicyId);
  const int code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kNoData) {
    return fail("ArchiveManagerCT::getProperties", kErrNotFound, policyWhat(key.storagePolicyId) + ": not found");
  }
  if (code != mm::db::kOk) return fail("ArchiveManagerCT::getProperties", kErrDatabase, table.getErrorStr(code), code);
  row = *table.getDataPtr();
  setDBError(mm::db::kOk);
  return 0;
}

int ArchiveManagerCT::getSourceCopyInfo(int copyId, ArchSourceCopyList_t& list) {
  const char* tag = "ArchiveManagerCT::getSourceCopyInfo";
  SqlResult r;
  // The LEFT JOIN keeps the copy's own row when its source id matches no copy. A copy 12 with
  // source 0, where no copy 0 exists, then gives source 0, policy 0 and number 0 with result 0; an
  // inner join would report copy 12 as not found.
  if (!exec(tag,
            "SELECT c.sourceCopyId, COALESCE(s.archGroupId, 0), COALESCE(s.copy, 0) FROM archGroupCopy c "
            "LEFT JOIN archGroupCopy s ON s.id = c.sourceCopyId WHERE c.id = ?1",
            {int64_t{copyId}}, r)) {
    return getErrorCode();
  }
  if (r.rows.empty()) return fail(tag, kErrNotFound, copyWhat(copyId) + ": not found");
  // Filled in a local record and assigned at the end, so members not set here come out with the
  // values of a new record, not with leftovers from the caller's.
  ArchSourceCopyList_t read;
  read.copyId = copyId;
  read.sourceCopyId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  read.sourceArchGroupId = static_cast<int>(mm::db::asInt(r.rows[0][1]));
  read.sourceCopyNumber = static_cast<int>(mm::db::asInt(r.rows[0][2]));
  list = read;
  setDBError(mm::db::kOk);
  return 0;
}

// Having no subclient is a normal answer, not an error: the result is 0 with CONFIGURED false and
// both numbers 0. If the query fails, the three outputs are not written, so callers must check the
// result first.
int ArchiveManagerCT::isDDBSubClientConfigured(int clientId, bool& configured, int& subclientId,
                                               unsigned long& value, DBtran* tran) {
  const char* tag = "ArchiveManagerCT::isDDBSubClientConfigured";
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    // A client has one such subclient; the lowest id is it.
    if (!exec(tag,
              "SELECT subclientId, storagePolicyId FROM DDBSubclientView WHERE clientId = ?1 "
              "ORDER BY subclientId LIMIT 1",
              {int64_t{clientId}}, r)) {
      return getErrorCode();
    }
    configured = !r.rows.empty();
    subclientId = configured ? static_cast<int>(mm::db::asInt(r.rows[0][0])) : 0;
    value = configured ? static_cast<unsigned long>(mm::db::asInt(r.rows[0][1])) : 0;
    return 0;
  });
}

int ArchiveManagerCT::createDDBSubclient(int clientId, int storagePolicyId, int& subclientId, DBtran* tran,
                                         int /*copyId*/) {
  const char* tag = "ArchiveManagerCT::createDDBSubclient";
  return call(tag, tran, [&]() -> int {
    // The || stops at the first failed lookup, so an unknown client is reported before an unknown
    // policy, and the error returned belongs to the lookup that failed.
    if (!found(tag, "SELECT 1 FROM APP_Client WHERE id = ?1", {int64_t{clientId}}, kErrNotFound,
               "client [" + std::to_string(clientId) + "]") ||
        !found(tag, "SELECT 1 FROM archGroup WHERE id = ?1", {int64_t{storagePolicyId}}, kErrNotFound,
               policyWhat(storagePolicyId))) {
      return getErrorCode();
    }
    SqlResult r;
    // This reads the same view as isDDBSubClientConfigured, so both methods agree on what counts
    // as the client's subclient.
    if (!exec(tag, "SELECT 1 FROM DDBSubclientView WHERE clientId = ?1", {int64_t{clientId}}, r)) {
      return getErrorCode();
    }
    if (!r.rows.empty()) {
      return fail(tag, kErrExists, "client [" + std::to_string(clientId) + "] has its DDB subclient");
    }
    if (!exec(tag, "INSERT INTO APP_Application (clientId, dataArchGrpID, subclientName) VALUES (?1, ?2, ?3)",
              {int64_t{clientId}, int64_t{storagePolicyId}, std::string(kDDBSubclientName)}, r)) {
      return getErrorCode();
    }
    // The new id must be taken here: the next exec is given the same r for its result.
    const int created = static_cast<int>(r.lastInsertId);
    // The property row is what marks the application as the client's DDB
    // subclient (DDBSubclientView).
    if (!exec(tag, "INSERT INTO APP_SubClientProp (componentNameId, attrName) VALUES (?1, ?2)",
              {int64_t{created}, std::string(kDDBSubclientAttribute)}, r)) {
      return getErrorCode();
    }
    // Set only once both rows are in, so the caller never receives the id of an application that
    // lacks its marking row.
    subclientId = created;
    return 0;
  });
}

int ArchiveManagerCT::createArchGroup(CreateArchGroupArgs_t* args, CreateArchGroupRet_t* ret) {
  const char* tag = "ArchiveManagerCT::createArchGroup";
  if (args->storagePolicyName.empty()) return fail(tag, kErrInvalid, "empty storage policy name");
  // The comparison is >=, so a name that exactly fills the field is refused too; that keeps one
  // byte for the terminating zero when the row is read into ArchGroup_t.
  if (args->storagePolicyName.size() >= sizeof(ArchGroup_t::name)) {
    return fail(tag, kErrInvalid, "storage policy name longer than 576 bytes");
  }
  // The argument checks above need no database and stay outside call; the name lookup and the
  // insert belong together inside it.
  return call(tag, args->tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag, "SELECT 1 FROM archGroup WHERE name = ?1", {args->storagePolicyName}, r)) return getErrorCode();
    if (!r.rows.empty()) {
      return fail(tag, kErrExists, "storage policy name '" + args->storagePolicyName + "' is in use");
    }
    if (!exec(tag, "INSERT INTO archGroup (name, description, flags) VALUES (?1, ?2, ?3)",
              {args->storagePolicyName, args->description, int64_t{args->flags}}, r)) {
      return getErrorCode();
    }
    ret->storagePolicyId = r.lastInsertId;
    return 0;
  });
}

int ArchiveManagerCT::createArchGroupCopy(CreateArchGroupCopyArgs_t* args, CreateArchGroupCopyRet_t* ret,
                                          const std::string& /*text*/, bool /*flag*/) {
  const char* tag = "ArchiveManagerCT::createArchGroupCopy";
  if (args->copyName.empty()) return fail(tag, kErrInvalid, "empty copy name");
  if (args->copyName.size() >= sizeof(ArchGroupCopy_t::name)) return fail(tag, kErrInvalid, "copy name longer than 256 bytes");
  return call(tag, args->tran, [&]() -> int {
    const int64_t policy = args->storagePolicyId;
    if (!found(tag, "SELECT 1 FROM archGroup WHERE id = ?1", {policy}, kErrNotFound, policyWhat(policy))) {
      return getErrorCode();
    }
    SqlResult r;
    // Copy names need to be unique only within their policy; two policies may each have a copy of
    // the same name.
    if (!exec(tag, "SELECT 1 FROM archGroupCopy WHERE archGroupId = ?1 AND name = ?2", {policy, args->copyName}, r)) {
      return getErrorCode();
    }
    if (!r.rows.empty()) return fail(tag, kErrExists, "copy name '" + args->copyName + "' is in use");
    // MAX without GROUP BY yields one row even for a policy with no copies, so the first copy is
    // inserted with number 1. With copies 1, 2 and 4 the next is 5: gaps are not filled, but the
    // number of a deleted last copy is given out again.
    if (!exec(tag,
              "INSERT INTO archGroupCopy (archGroupId, copy, name, flags) "
              "SELECT ?1, COALESCE(MAX(copy), 0) + 1, ?2, ?3 FROM archGroupCopy WHERE archGroupId = ?1",
              {policy, args->copyName, int64_t{args->flags}}, r)) {
      return getErrorCode();
    }
    ret->copyId = r.lastInsertId;
    return 0;
  });
}

int ArchiveManagerCT::setPrimaryCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* /*ret*/) {
  const char* tag = "ArchiveManagerCT::setPrimaryCopy";
  return call(tag, args->tran, [&]() -> int {
    const int64_t policy = args->storagePolicyId;
    const int64_t copy = args->copyId;
    // The copy must belong to this policy, or defaultCopy could point into another one. The ||
    // runs the update only after that check. The two statements number their parameters
    // differently: the copy is ?1 in the lookup and ?2 in the update.
    if (!found(tag, "SELECT 1 FROM archGroupCopy WHERE id = ?1 AND archGroupId = ?2", {copy, policy}, kErrNotFound,
               copyWhat(copy) + " of " + policyWhat(policy)) ||
        !exec(tag, "UPDATE archGroup SET defaultCopy = ?2 WHERE id = ?1", {policy, copy})) {
      return getErrorCode();
    }
    return 0;
  });
}

// Removes the copies that WHERE selects (over archGroupCopy) with their data
// paths and their media movement associations; refused (kErrInvalid) while
// one of them holds a deduplication store (a link to one, or an active
// store of its own): deleted, its stores would name a copy that no longer
// exists.
int ArchiveManagerCT::removeCopies(const char* tag, const std::string& where, const std::vector<SqlValue>& params) {
  // WHERE becomes part of the SQL text, so it has to be a fixed condition with its values in
  // PARAMS; the callers pass "archGroupId = ?1" and "id = ?1". The same PARAMS serve each
  // statement built from it.
  const std::string copies = "(SELECT id FROM archGroupCopy WHERE " + where + ")";
  SqlResult stores;
  if (!exec(tag,
            "SELECT c.id FROM archGroupCopy c WHERE c.id IN " + copies +
                " AND (c.SIDBStoreId <> 0 OR EXISTS (SELECT 1 FROM archCopySIDBStore l WHERE l.CopyId = c.id))"
                " ORDER BY c.id LIMIT 1",
            params, stores)) {
    return getErrorCode();
  }
  if (!stores.rows.empty())
    return fail(tag, kErrInvalid, copyWhat(mm::db::asInt(stores.rows[0][0])) + " holds a deduplication store");
  // The copies go last because the first two deletes find their rows through a subquery on
  // archGroupCopy. With the copies gone first, it would select nothing and leave data paths and
  // associations behind.
  if (!exec(tag, "DELETE FROM MMDataPath WHERE CopyId IN " + copies, params) ||
      !exec(tag, "DELETE FROM HMPolicyToCopy WHERE CopyId IN " + copies, params) ||
      !exec(tag, "DELETE FROM archGroupCopy WHERE " + where, params)) {
    return getErrorCode();
  }
  return 0;
}

// Unlike deleteCopy, this does not spare the primary copy, since the policy that names it goes as
// well. One copy with a deduplication store is enough to refuse the whole deletion.
int ArchiveManagerCT::deletePolicy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* /*ret*/,
                                   unsigned long /*value*/) {
  const char* tag = "ArchiveManagerCT::deletePolicy";
  return call(tag, args->tran, [&]() -> int {
    const int64_t policy = args->storagePolicyId;
    if (!found(tag, "SELECT 1 FROM archGroup WHERE id = ?1", {policy}, kErrNotFound, policyWhat(policy))) {
      return getErrorCode();
    }
    if (int code = removeCopies(tag, "archGroupId = ?1", {policy}); code != 0) return code;
    // removeCopies matched associations by copy id; this also takes those that name the policy
    // with a CopyId outside its copies.
    if (!exec(tag, "DELETE FROM HMPolicyToCopy WHERE ArchGroupId = ?1", {policy}) ||
        !exec(tag, "DELETE FROM archGroup WHERE id = ?1", {policy})) {
      return getErrorCode();
    }
    return 0;
  });
}

int ArchiveManagerCT::deleteCopy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* /*ret*/) {
  const char* tag = "ArchiveManagerCT::deleteCopy";
  return call(tag, args->tran, [&]() -> int {
    const int64_t policy = args->storagePolicyId;
    const int64_t copy = args->copyId;
    SqlResult r;
    // The join checks that the copy is of this policy and fetches the policy's primary copy in one
    // step.
    if (!exec(tag,
              "SELECT g.defaultCopy FROM archGroupCopy c JOIN archGroup g ON g.id = c.archGroupId "
              "WHERE c.id = ?1 AND c.archGroupId = ?2",
              {copy, policy}, r)) {
      return getErrorCode();
    }
    if (r.rows.empty()) return fail(tag, kErrNotFound, copyWhat(copy) + " of " + policyWhat(policy) + ": not found");
    // Removing the primary copy would leave archGroup.defaultCopy naming a deleted row; another
    // copy has to be made primary first with setPrimaryCopy.
    if (mm::db::asInt(r.rows[0][0]) == copy) {
      return fail(tag, kErrInvalid, copyWhat(copy) + " is the primary copy of " + policyWhat(policy));
    }
    return removeCopies(tag, "id = ?1", {copy});
  });
}

// Only reads, so it runs without call. An unavailable media agent is not an error: the result is 0
// and SKIP tells the caller to pass over the partition. SKIP is not written when an error is
// returned.
int ArchiveManagerCT::validateSubStoreReconstruction(int storeId, int partitionId, int /*domionId*/,
                                                     int storagePolicyId, int copyId, int /*flags*/, int& skip) {
  const char* tag = "ArchiveManagerCT::validateSubStoreReconstruction";
  if (!found(tag, "SELECT 1 FROM archGroupCopy WHERE id = ?1 AND archGroupId = ?2",
             {int64_t{copyId}, int64_t{storagePolicyId}}, kErrNotFound,
             copyWhat(copyId) + " of " + policyWhat(storagePolicyId))) {
    return getErrorCode();
  }
  const std::string what =
      "the media agent of partition [" + std::to_string(partitionId) + "] of store [" + std::to_string(storeId) + "]";
  mm::db::SqlResult host;
  // With the inner join, a missing partition and a missing MMHost row both give no row, and so the
  // same kErrNotFound.
  if (!exec(tag,
            "SELECT h.MMHostEnabled, h.MMHostSoftState FROM IdxSIDBSubStore p JOIN MMHost h ON h.ClientId = p.ClientId"
            " WHERE p.SIDBStoreId = ?1 AND p.SubStoreId = ?2",
            {int64_t{storeId}, int64_t{partitionId}}, host)) {
    return getErrorCode();
  }
  if (host.rows.empty()) return fail(tag, kErrNotFound, what + ": not found");
  // Both conditions must hold: enabled 1 with soft state 1 gives SKIP 0, while enabled 1 with soft
  // state 2, or enabled 0 with soft state 1, gives SKIP 1.
  const bool online = mm::db::asInt(host.rows[0][0]) != 0 && mm::db::asInt(host.rows[0][1]) == 1;
  skip = online ? 0 : 1;
  setDBError(mm::db::kOk);
  return 0;
}
