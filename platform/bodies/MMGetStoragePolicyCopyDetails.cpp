// Native body of the procedure MMGetStoragePolicyCopyDetails: answers an
// App::GetStoragePolicyCopyReq document with the App::GetStoragePolicyCopyResp
// document of the copy it names, built through the message classes so that
// names with markup or quotes pass as data.
//
// The request names the copy by field 1 (a KvEntities::StoragePolicyCopyEntity)
// and its field 1, the copy id; field 2 says which details the caller wants
// and selects nothing here: every caller gets the same record.  The answer's
// field 1 is an App::StoragePolicyCopy holding:
//   field 1  the copy (KvEntities::StoragePolicyCopyEntity, its id);
//   field 2  its storage policy (KvEntities::StoragePolicyEntity, id and name);
//   field 3  the copy's name;
//   field 4  the copy's flags (archGroupCopy.flags);
//   field 5  the copy's extended flags (archGroupCopy.extendedFlags).
#include <cstdint>
#include <string>

#include "platform/bodies/RequestDocument.h"
#include "platform/bodies/XmlAnswer.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr const char* kReadCopy =
    "SELECT c.id, c.name, c.flags, c.extendedFlags, g.id, g.name "
    "FROM archGroupCopy c JOIN archGroup g ON g.id = c.archGroupId WHERE c.id = ?1";

}  // namespace

// One row holding the answer for an existing copy; no row (the empty text)
// for a copy that does not exist or a request that names none.  A document
// that is no App_GetStoragePolicyCopyReq is refused: no row.
MM_NATIVE_READ_BODY(MMGetStoragePolicyCopyDetails) {
  App::GetStoragePolicyCopyReq request;
  if (request.unserialize(mm::db::asText(call.inputs.at(0))) != 0) {
    call.error = "MMGetStoragePolicyCopyDetails: the request is no readable App_GetStoragePolicyCopyReq";
    return mm::bodies::kRefusedDocument;
  }
  const VLMessageBase* named = request.findObject(1);
  const int64_t copyId = named ? named->getInt(1) : 0;
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, kReadCopy, {copyId});
  if (!r.ok()) return mm::db::failedWith(call, r);
  if (r.rows.empty()) return mm::db::kOk;
  const mm::db::SqlRow& row = r.rows[0];
  // Each setter gives 0 or -1 (with its own error line); a text the
  // framework refuses (one holding NUL) fails the call instead of leaving
  // the field out.  A nested message is filled before its parent changes.
  App::StoragePolicyCopy copy;
  int refused = copy.object(1)->setInt(1, mm::db::asInt(row[0]));
  VLMessageBase* policy = copy.object(2);
  refused |= policy->setInt(0, mm::db::asInt(row[4]));
  refused |= policy->setText(1, mm::db::asText(row[5]));
  refused |= copy.setText(3, mm::db::asText(row[1]));
  refused |= copy.setInt(4, mm::db::asInt(row[2]));
  refused |= copy.setInt(5, mm::db::asInt(row[3]));
  App::GetStoragePolicyCopyResp response;
  if (refused == 0) refused = response.setObject(1, copy);
  if (refused != 0) {
    call.error = "MMGetStoragePolicyCopyDetails: copy " + std::to_string(copyId) + " does not fit its record";
    return mm::db::kErrStatement;
  }
  return mm::bodies::answerWithDocument(response, call);
}
