// Native bodies of the procedures MMGetXMLCompatibleLibrariesForMediaList and
// MMXMLChangeLibraryForMediaList: the libraries to which listed media can be
// moved, and the move itself.  Each takes the request document as the
// requester sent it (EVGui::MMGetCompatibleLibrariesForMediaReq,
// EVGui::MMChangeLibraryForMediaReq: field 1 the target library, field 2
// the media ids) and reads it with the message framework; the ids are bound
// one by one, nothing of the document reaches SQL as text.
//
// A library can take listed media when it is not a disk library (type 3),
// holds none of them, and its drives take the media type of each
// (MMLibraryMediaTypes).  Unknown media make no library compatible.
#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite/native/ListInputs.h"
#include "platform/bodies/PlatformBodies.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::db::SqlValue;

constexpr int64_t kBadRequest = 4;      // EV_E_MM_INVALID_ARGUMENT
constexpr int64_t kBadLibrary = 68;     // EV_E_MM_DB_INVALID_LIBRARY_TYPE
constexpr int64_t kUnknownMedium = 69;  // EV_E_MM_DB_INVALID_MEDIA_ID
constexpr size_t kTextMax = 512;

// The compatible libraries in library id order; ?1 the one library asked
// about (0: every library), ?2 the number of distinct listed media, ?3...
// the media ids.
std::string compatibleSql(size_t count) {
  const std::string listed = "(" + mm::db::lists::placeholders(3, count) + ")";
  return "SELECT l.LibraryId, l.AliasName FROM MMLibrary l "
         "WHERE l.LibraryTypeId <> 3 AND (?1 = 0 OR l.LibraryId = ?1) "
         "AND (SELECT COUNT(*) FROM MMMedia m WHERE m.MediaId IN " +
         listed +
         ") = ?2 "
         "AND NOT EXISTS (SELECT 1 FROM MMMedia m WHERE m.MediaId IN " +
         listed +
         " AND (m.LibraryId = l.LibraryId OR m.MediaTypeId NOT IN "
         "(SELECT t.MediaTypeId FROM MMLibraryMediaTypes t WHERE t.LibraryId = l.LibraryId))) "
         "ORDER BY l.LibraryId";
}

// The media ids of a request's field 2, each once, in request order.
std::vector<int64_t> listedMedia(const VLMessageBase& request) {
  const std::vector<int64_t>* ids = request.findNumbers(2);
  return ids ? mm::db::lists::uniqueInOrder(*ids) : std::vector<int64_t>();
}

// The compatible libraries of MEDIA (at least one), or only TARGET among them.
mm::db::SqlResult compatibleLibraries(const std::vector<int64_t>& media, int64_t target) {
  std::vector<SqlValue> params{target, static_cast<int64_t>(media.size())};
  params.insert(params.end(), media.begin(), media.end());
  return mm::db::execSql(mm::db::DbFile::Main, compatibleSql(media.size()), params);
}

}  // namespace

// Rows of library id and alias name, none when no library fits or the
// request lists no media.  A document that is not the request is refused:
// no row, an error code.
MM_NATIVE_READ_BODY(MMGetXMLCompatibleLibrariesForMediaList) {
  EVGui::MMGetCompatibleLibrariesForMediaReq request;
  if (request.unserialize(mm::db::asText(call.inputs.at(0))) != 0) {
    call.error = "MMGetXMLCompatibleLibrariesForMediaList: the request is not an " + request.className();
    return mm::db::kErrRefused;
  }
  const std::vector<int64_t> media = listedMedia(request);
  if (media.empty()) return mm::db::kOk;
  mm::db::SqlResult r = compatibleLibraries(media, 0);
  if (!r.ok()) return mm::db::failedWith(call, r);
  call.rows = std::move(r.rows);
  return mm::db::kOk;
}

// Exactly one row (errorCode, errorString of at most 512 characters).  Every
// check runs before anything is written, so a refusal changes nothing:
//    4  the document is not the request or lists no media, or a listed
//       medium is already in the target library or in a drive;
//   68  the target library does not exist or cannot take the media;
//   69  a listed medium does not exist.
// Then every listed medium moves, with errorCode 0 and '': its LibraryId
// becomes the target; a slot that held it is freed (MMSlot MediaId 0,
// IsOccupied 0) and a medium that was in a slot (location 1) has no location
// (0) until the target library finds it; a spare media group of another
// library is replaced by the target's default spare group (spare group type
// 2, lowest id; 0 when it has none).  A failing statement undoes the whole
// move (the body's savepoint) and reaches the caller as an error code.
MM_NATIVE_BODY(MMXMLChangeLibraryForMediaList) {
  auto answer = [&call](int64_t code, std::string text) {
    if (text.size() > kTextMax) text.resize(kTextMax);
    call.rows.push_back({code, std::move(text)});
    return mm::db::kOk;
  };

  EVGui::MMChangeLibraryForMediaReq request;
  if (request.unserialize(mm::db::asText(call.inputs.at(0))) != 0) {
    return answer(kBadRequest, "The request is not an " + request.className());
  }
  const std::vector<int64_t> media = listedMedia(request);
  if (media.empty()) return answer(kBadRequest, "The request lists no media");
  const int64_t target = request.getInt(1);
  const std::string library = "library [" + std::to_string(target) + "]";

  mm::db::SqlResult exists =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM MMLibrary WHERE LibraryId = ?1", {target});
  if (!exists.ok()) return mm::db::failedWith(call, exists);
  if (exists.rows.empty()) return answer(kBadLibrary, "Unknown " + library);

  const std::vector<SqlValue> ids(media.begin(), media.end());
  const std::string listed = "(" + mm::db::lists::placeholders(1, media.size()) + ")";
  mm::db::SqlResult found =
      mm::db::execSql(mm::db::DbFile::Main,
                      "SELECT m.MediaId, m.BarCode, m.LibraryId, "
                      "m.MediaLocation = 2 OR EXISTS (SELECT 1 FROM MMDrive d WHERE d.MediaId = m.MediaId) "
                      "FROM MMMedia m WHERE m.MediaId IN " +
                          listed,
                      ids);
  if (!found.ok()) return mm::db::failedWith(call, found);
  for (int64_t id : media) {
    const mm::db::SqlRow* row = nullptr;
    for (const mm::db::SqlRow& r : found.rows) {
      if (mm::db::asInt(r[0]) == id) row = &r;
    }
    if (row == nullptr) return answer(kUnknownMedium, "Unknown medium [" + std::to_string(id) + "]");
    const std::string medium = "Medium [" + mm::db::asText((*row)[1]) + "]";
    if (mm::db::asInt((*row)[2]) == target) return answer(kBadRequest, medium + " is already in " + library);
    if (mm::db::asInt((*row)[3]) != 0) return answer(kBadRequest, medium + " is in a drive");
  }
  mm::db::SqlResult compatible = compatibleLibraries(media, target);
  if (!compatible.ok()) return mm::db::failedWith(call, compatible);
  if (compatible.rows.empty()) return answer(kBadLibrary, "The " + library + " cannot take the media");

  mm::db::SqlResult slots = mm::db::execSql(
      mm::db::DbFile::Main, "UPDATE MMSlot SET MediaId = 0, IsOccupied = 0 WHERE MediaId IN " + listed, ids);
  if (!slots.ok()) return mm::db::failedWith(call, slots);
  std::vector<SqlValue> moveParams{target};
  moveParams.insert(moveParams.end(), media.begin(), media.end());
  mm::db::SqlResult moved = mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE MMMedia SET LibraryId = ?1, "
      "MediaLocation = CASE WHEN MediaLocation = 1 THEN 0 ELSE MediaLocation END, "
      "SpareGroupId = CASE WHEN SpareGroupId IN (SELECT SpareGroupId FROM MMSpareGroup WHERE LibraryId = ?1) "
      "THEN SpareGroupId ELSE COALESCE((SELECT MIN(SpareGroupId) FROM MMSpareGroup "
      "WHERE LibraryId = ?1 AND SpareGroupType = 2), 0) END "
      "WHERE MediaId IN (" +
          mm::db::lists::placeholders(2, media.size()) + ")",
      moveParams);
  if (!moved.ok()) return mm::db::failedWith(call, moved);
  if (moved.changes != static_cast<int64_t>(media.size())) {
    call.error = "MMXMLChangeLibraryForMediaList: " + std::to_string(moved.changes) + " of " +
                 std::to_string(media.size()) + " media moved";
    return mm::db::kErrNoRowChanged;
  }
  return answer(0, "");
}
