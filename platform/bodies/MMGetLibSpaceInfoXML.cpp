// Native body of the procedure MMGetLibSpaceInfoXML: the space of a library,
// or of one of its mount paths, as an EVGui::GetLibrarySpaceInfoResp
// document.
#include "platform/bodies/PlatformBodies.h"
#include "platform/bodies/XmlAnswer.h"
#include "platform/msg/MessageClasses.h"

namespace {

// Library ?1 with the total and free megabytes of the media sides of its
// mount paths, or of mount path ?2 alone when ?2 is not 0.  No row when the
// library does not exist or the mount path is not one of its own.
constexpr const char* kSpaceSql =
    "SELECT ml.LibraryId, ml.AliasName,"
    " COALESCE(SUM(ms.TotalSpaceMB), 0), COALESCE(SUM(ms.FreeBytesMB), 0)"
    " FROM MMLibrary ml"
    " LEFT JOIN MMMountPath mp ON mp.LibraryId = ml.LibraryId AND (?2 = 0 OR mp.MountPathId = ?2)"
    " LEFT JOIN MMMediaSide ms ON ms.MediaSideId = mp.MediaSideId"
    " WHERE ml.LibraryId = ?1"
    "   AND (?2 = 0 OR EXISTS (SELECT 1 FROM MMMountPath own WHERE own.MountPathId = ?2 AND own.LibraryId = ?1))"
    " GROUP BY ml.LibraryId, ml.AliasName";

}  // namespace

// Inputs: the library id, the mount path id (0: every mount path of the
// library).  A library that does not exist, or a mount path outside it,
// gives no text, so the caller's text stays as it was.
MM_NATIVE_READ_BODY(MMGetLibSpaceInfoXML) {
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, kSpaceSql, {call.inputs.at(0), call.inputs.at(1)});
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (r.rows.empty()) return mm::db::kOk;
  const mm::db::SqlRow& row = r.rows[0];
  EVGui::LibraryIdName library;
  EVGui::GetLibrarySpaceInfoResp space;
  if (library.setInt(1, mm::db::asInt(row[0])) != 0 || library.setText(2, mm::db::asText(row[1])) != 0 ||
      space.setObject(3, library) != 0 || space.setInt(4, mm::db::asInt(row[2])) != 0 ||
      space.setInt(5, mm::db::asInt(row[3])) != 0) {
    call.error = "library [" + mm::db::asText(row[0]) + "] does not fit an EVGui::GetLibrarySpaceInfoResp";
    return mm::db::kErrStatement;
  }
  return mm::bodies::answerWithDocument(space, call);
}
