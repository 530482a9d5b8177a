// Native body of the procedure MMGetDiskLibListForHybridCloud: the disk
// libraries that a library may use as its hybrid cloud library, as an
// EVGui::GetLibraryListWCResp document of EVGui::LibraryInfoWC records.
#include <string>

#include "platform/bodies/PlatformBodies.h"
#include "platform/bodies/XmlAnswer.h"
#include "platform/msg/MessageClasses.h"

namespace {

// Every disk library (library type 3) but library ?1 itself, in library id
// order.
constexpr const char* kOfferedSql =
    "SELECT ml.LibraryId, ml.AliasName FROM MMLibrary ml"
    " WHERE ml.LibraryTypeId = 3 AND ml.LibraryId <> ?1 ORDER BY ml.LibraryId";

}  // namespace

// Input: the library id.  A library that does not exist gives no text, so
// the caller's text stays as it was; one with no disk library to offer
// gives a list without records.
MM_NATIVE_READ_BODY(MMGetDiskLibListForHybridCloud) {
  const mm::db::SqlValue& libraryId = call.inputs.at(0);
  mm::db::SqlResult exists =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM MMLibrary WHERE LibraryId = ?1", {libraryId});
  if (!exists.ok()) return mm::db::failedWith(call, exists);
  if (exists.rows.empty()) return mm::db::kOk;
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, kOfferedSql, {libraryId});
  if (!r.ok()) return mm::db::failedWith(call, r);
  EVGui::GetLibraryListWCResp list;
  MessageList* records = list.list(1);
  for (const mm::db::SqlRow& row : r.rows) {
    KvEntities::LibraryEntity entity;
    EVGui::LibraryInfoWC record;
    if (records == nullptr || entity.setInt(0, mm::db::asInt(row[0])) != 0 ||
        entity.setText(1, mm::db::asText(row[1])) != 0 || record.setObject(12, entity) != 0 ||
        records->append(record) != 0) {
      call.error = "library [" + mm::db::asText(row[0]) + "] does not fit an EVGui::LibraryInfoWC";
      return mm::db::kErrStatement;
    }
  }
  return mm::bodies::answerWithDocument(list, call);
}
