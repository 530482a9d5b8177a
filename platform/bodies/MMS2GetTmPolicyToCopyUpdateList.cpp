// Native body of the procedure MMS2GetTmPolicyToCopyUpdateList: turns the
// entries of a MediaManager::HMPolicyToCopyList (XML text ?2) into
// policy-to-copy rows (o_policyId, o_archGroupId, o_copyId), in the order
// of the entries; it writes nothing.
//   an entry with a storage policy id (field 2) gives its copy (field 3)
//     when that copy of that storage policy exists;
//   the default entry (storage policy -1, or none) stands for every copy,
//     by storage policy and copy id;
//   user ?1 = 1 leaves no copy out; any other user only keeps the copies of
//     storage policies that SecVisibleStoragePolicies lets the user see
//     (none for user 0);
//   the policy of each row is the entry's (field 1, 0 when absent); a copy
//     that an earlier entry already gave for the same policy is not repeated.
// A text that is not such a list is refused (kErrRefused).
#include <set>
#include <string>
#include <tuple>

#include "platform/bodies/PlatformBodies.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr int64_t kEveryCopy = -1;

// ?1 the user (1: no copy is left out), ?2 the storage policy (-1: every
// one), ?3 the copy.
constexpr const char* kCopies =
    "SELECT c.archGroupId, c.id FROM archGroupCopy c "
    "WHERE c.archGroupId > 0 AND (?2 = -1 OR (c.archGroupId = ?2 AND c.id = ?3)) "
    "AND (?1 = 1 OR c.archGroupId IN (SELECT v.ArchGroupId FROM SecVisibleStoragePolicies v WHERE v.UserId = ?1)) "
    "ORDER BY c.archGroupId, c.id";

}  // namespace

MM_NATIVE_READ_BODY(MMS2GetTmPolicyToCopyUpdateList) {
  const int64_t user = mm::db::asInt(call.inputs.at(0));
  MediaManager::HMPolicyToCopyList list;
  if (list.unserialize(mm::db::asText(call.inputs.at(1))) != 0) {
    call.error = "the copy list is not a MediaManager::HMPolicyToCopyList";
    return mm::db::kErrRefused;
  }
  const MessageList* entries = list.findList(1);
  if (!entries) return 0;
  std::set<std::tuple<int64_t, int64_t, int64_t>> given;
  for (const VLMessageBase& entry : *entries) {
    const int64_t policy = entry.getInt(1);
    const int64_t storagePolicy = entry.isSet(2) ? entry.getInt(2) : kEveryCopy;
    mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, kCopies, {user, storagePolicy, entry.getInt(3)});
    if (!r.ok()) return mm::db::failedWith(call, r);
    for (const mm::db::SqlRow& copy : r.rows) {
      const int64_t archGroup = mm::db::asInt(copy[0]);
      const int64_t copyId = mm::db::asInt(copy[1]);
      if (given.insert({policy, archGroup, copyId}).second) call.rows.push_back({policy, archGroup, copyId});
    }
  }
  return 0;
}
