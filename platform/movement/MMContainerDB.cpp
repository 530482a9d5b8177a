// MMContainerDB: MMContainer rows and the container column of MMMedia.
#include "platform/movement/MMContainerDB.h"

#include <cstring>

#include "platform/movement/MovementErrors.h"

using mm::db::SqlResult;
using mm::mmdb::arrayText;

namespace {

// Reads and changes container rows, and assigns media to containers by rewriting the container
// column of the media rows. The changing methods run their checks and statements inside the lambda
// given to call, so a refusal comes back as that call's result. Add and update both pass through
// check and then write, with isNew choosing between INSERT and UPDATE. getInfo stands apart: it
// runs its own SELECT and reports through keep.
std::string containerWhat(int id) { return "container [" + std::to_string(id) + "]"; }

}  // namespace

int MMContainerDB::getInfo(int id, MMContainer_t& row, DBtran* /*tran*/) {
  const char* tag = "MMContainerDB::getInfo";
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT ContainerId, ContainerName, Flag, Capacity, MediaTypeId, Descript, DueBackTime, "
                                 "SIDBStoreId, Big9, TrackingId, Int11 FROM MMContainer WHERE ContainerId = ?1",
                                 {int64_t{id}});
  if (r.code == mm::db::kOk) {
    // Values are taken by position, so the SELECT list and these indexes must change together;
    // index 8, for instance, is the column Big9, which goes to Big13352.
    const auto& v = r.rows[0];
    MMContainer_t read;
    read.containerId = static_cast<int>(mm::db::asInt(v[0]));
    mm::log::copyTextCut(mm::db::asText(v[1]), read.containerName, sizeof read.containerName);
    read.flag = static_cast<int>(mm::db::asInt(v[2]));
    read.capacity = static_cast<int>(mm::db::asInt(v[3]));
    read.mediaTypeId = static_cast<int>(mm::db::asInt(v[4]));
    mm::log::copyTextCut(mm::db::asText(v[5]), read.description, sizeof read.description);
    read.dueBackTime = mm::db::asInt(v[6]);
    read.sidbStoreId = static_cast<int>(mm::db::asInt(v[7]));
    read.Big13352 = mm::db::asInt(v[8]);
    mm::log::copyTextCut(mm::db::asText(v[9]), read.trackingId, sizeof read.trackingId);
    read.Int14388 = static_cast<int>(mm::db::asInt(v[10]));
    // The record is built in a local and copied over in one step, so row is either wholly replaced
    // or not touched.
    std::memcpy(static_cast<void*>(&row), &read, sizeof row);
  }
  return keep(tag, r.code, r.error, "no such container", containerWhat(id));
}

int MMContainerDB::editContainerFlag(int id, int kind, int value, DBtran* tran) {
  const char* tag = "MMContainerDB::editContainerFlag";
  if (kind <= 0) {
    fail(tag, mm::movement::kErrInvalidArgument, "container flag kind " + std::to_string(kind));
    return -1;
  }
  // Kept outside the lambda because call returns only an error code, while the caller must also
  // learn whether the flag changed.
  bool changed = false;
  const int code = call(tag, tran, [&]() -> int {
    SqlResult r;
    if (!exec(tag, "SELECT Flag FROM MMContainer WHERE ContainerId = ?1", {int64_t{id}}, r)) return getErrorCode();
    if (r.rows.empty()) return fail(tag, mm::movement::kErrContainerNotFound, containerWhat(id) + ": no such container");
    const int64_t flag = mm::db::asInt(r.rows[0][0]);
    // kind may hold several bits. With flag 5 and kind 6, setting gives 7 and clearing gives 1;
    // bits outside kind stay as they are.
    const int64_t wanted = value != 0 ? (flag | kind) : (flag & ~int64_t{kind});
    changed = wanted != flag;
    // When the bits already stand as asked no UPDATE runs, and the method ends with 1 rather than
    // 0.
    if (changed &&
        !exec(tag, "UPDATE MMContainer SET Flag = ?2 WHERE ContainerId = ?1", {int64_t{id}, wanted})) {
      return getErrorCode();
    }
    return 0;
  });
  // Each failure becomes -1 here, since 0 and 1 are both successes; the error code itself stays
  // with the object.
  if (code != 0) return -1;
  return changed ? 0 : 1;
}

int MMContainerDB::check(const char* tag, const MMContainerInfo& info) {
  // memchr stays within each array, so it must precede strlen and the std::string copies in write,
  // which would run past a field lacking its NUL. The last test compares the tracking id with the
  // width of the row's field, so that what is stored can be read back whole.
  if (memchr(info.containerName, '\0', sizeof info.containerName) == nullptr ||
      memchr(info.description, '\0', sizeof info.description) == nullptr ||
      memchr(info.trackingId, '\0', sizeof info.trackingId) == nullptr ||
      std::strlen(info.trackingId) >= sizeof(MMContainer_t::trackingId)) {
    return fail(tag, mm::movement::kErrNameTooLong, "container name, description or tracking id too long");
  }
  return 0;
}

// On false the error is already recorded, so callers go straight to getErrorCode.
bool MMContainerDB::exists(const char* tag, int id) {
  return found(tag, "SELECT 1 FROM MMContainer WHERE ContainerId = ?1", {int64_t{id}},
               mm::movement::kErrContainerNotFound, containerWhat(id));
}

int MMContainerDB::write(const char* tag, MMContainerInfo& info, bool isNew) {
  if (!isNew && !exists(tag, info.containerId)) return getErrorCode();
  SqlResult r;
  const std::string name(info.containerName);
  // Empty names skip the search, so that many containers may go unnamed.
  if (!name.empty()) {
    // For a new container 0 is compared instead of info.containerId: an id left over in the
    // caller's record would otherwise exempt that container's row and let its name be taken twice.
    if (!exec(tag, "SELECT 1 FROM MMContainer WHERE ContainerName = ?1 AND ContainerId <> ?2",
              {name, int64_t{isNew ? 0 : info.containerId}}, r)) {
      return getErrorCode();
    }
    if (!r.rows.empty()) {
      return fail(tag, mm::movement::kErrContainerNameInUse, "container name '" + name + "' is used by another container");
    }
  }
  const std::vector<mm::db::SqlValue> values = {int64_t{info.containerId}, name, int64_t{info.flag},
                                                int64_t{info.capacity},    int64_t{info.mediaTypeId},
                                                std::string(info.description), std::string(info.trackingId)};
  if (isNew) {
    if (!exec(tag,
              "INSERT INTO MMContainer (ContainerName, Flag, Capacity, MediaTypeId, Descript, TrackingId) "
              "VALUES (?2, ?3, ?4, ?5, ?6, ?7)",
              values, r)) {
      return getErrorCode();
    }
    info.containerId = static_cast<int>(r.lastInsertId);
    return 0;
  }
  if (!exec(tag,
            "UPDATE MMContainer SET ContainerName = ?2, Flag = ?3, Capacity = ?4, MediaTypeId = ?5, Descript = ?6, "
            "TrackingId = ?7 WHERE ContainerId = ?1",
            values)) {
    return getErrorCode();
  }
  return 0;
}

int MMContainerDB::add(MMContainerInfo& info, DBtran* tran) {
  const char* tag = "MMContainerDB::add";
  if (int code = check(tag, info); code != 0) return code;
  // write puts the new id into the record it is given, so it works on a copy; the caller's info
  // changes only once the whole call has succeeded.
  MMContainerInfo written = info;
  const int code = call(tag, tran, [&] { return write(tag, written, true); });
  if (code == 0) info.containerId = written.containerId;
  return code;
}

int MMContainerDB::update(const MMContainerInfo& info, DBtran* tran) {
  const char* tag = "MMContainerDB::update";
  if (int code = check(tag, info); code != 0) return code;
  MMContainerInfo written = info;
  return call(tag, tran, [&] { return write(tag, written, false); });
}

int MMContainerDB::remove(int id, DBtran* tran) {
  const char* tag = "MMContainerDB::remove";
  return call(tag, tran, [&]() -> int {
    if (!exists(tag, id)) return getErrorCode();
    SqlResult r;
    // The two counts stay apart because each has its own refusal; a container with both a policy
    // and media is reported as used by a policy.
    if (!exec(tag,
              "SELECT (SELECT COUNT(*) FROM HMPolicy WHERE ContainerId = ?1), "
              "       (SELECT COUNT(*) FROM MMMedia WHERE ContainerId = ?1)",
              {int64_t{id}}, r)) {
      return getErrorCode();
    }
    if (mm::db::asInt(r.rows[0][0]) > 0) {
      return fail(tag, mm::movement::kErrContainerReferenced, containerWhat(id) + " is used by a media movement policy");
    }
    if (mm::db::asInt(r.rows[0][1]) > 0) {
      return fail(tag, mm::movement::kErrContainerNotEmpty, containerWhat(id) + " holds media");
    }
    if (!exec(tag, "DELETE FROM MMContainer WHERE ContainerId = ?1", {int64_t{id}})) return getErrorCode();
    return 0;
  });
}

int MMContainerDB::removeMedia(int id, DBtran* tran) {
  const char* tag = "MMContainerDB::removeMedia";
  return call(tag, tran, [&]() -> int {
    // A container that holds no media is a success too: the number of rows changed is not looked
    // at.
    if (!exists(tag, id) || !exec(tag, "UPDATE MMMedia SET ContainerId = 0 WHERE ContainerId = ?1", {int64_t{id}})) {
      return getErrorCode();
    }
    return 0;
  });
}

int MMContainerDB::moveMedia(int fromId, int toId, DBtran* tran) {
  const char* tag = "MMContainerDB::moveMedia";
  return call(tag, tran, [&]() -> int {
    // Both ids must name containers before any medium moves. Unlike in setMedia, 0 has no special
    // meaning for toId and is looked up like any other id.
    if (!exists(tag, fromId) || !exists(tag, toId) ||
        !exec(tag, "UPDATE MMMedia SET ContainerId = ?2 WHERE ContainerId = ?1", {int64_t{fromId}, int64_t{toId}})) {
      return getErrorCode();
    }
    return 0;
  });
}

int MMContainerDB::setMedia(const std::vector<int>& media, int id, DBtran* tran) {
  const char* tag = "MMContainerDB::setMedia";
  return call(tag, tran, [&]() -> int {
    // 0 takes the media out of their containers and names no row, so it skips the look-up. Any
    // other id is checked even when the list is empty.
    if (id != 0 && !exists(tag, id)) return getErrorCode();
    for (int mediaId : media) {
      mm::db::SqlResult result;
      if (!exec(tag, "UPDATE MMMedia SET ContainerId = ?2 WHERE MediaId = ?1", {int64_t{mediaId}, int64_t{id}}, result))
        return getErrorCode();
      // An UPDATE without a match still succeeds, so the change count is what reveals an unknown
      // medium. With media 7, 8 and 9 where 8 has no row, the call fails at 8 and 9 is not tried.
      if (result.changes == 0)
        return fail(tag, kErrDatabase, "medium [" + std::to_string(mediaId) + "]: no row changed",
                    mm::db::kErrNoRowChanged);
    }
    return 0;
  });
}
