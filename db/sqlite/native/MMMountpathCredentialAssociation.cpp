// Native body of the procedure MMMountpathCredentialAssociation: associates
// credential ?2 with mount path ?1 in APP_CredentialAssoc under entity type
// ?3 (callers pass 52, a mount path), one credential per mount path.  The
// answer is one row (o_result, o_oldCredentialName):
//    0  the credential is now associated and none was before;
//    1  it replaced another credential, named in o_oldCredentialName ('' when
//       that credential no longer exists);
//   -3  the same credential was already associated: nothing is recorded;
//   -1  no such mount path, -2 no such credential: nothing is changed.
// The body reads and writes ids only; no secret is touched.
#include <cstdint>
#include <string>

#include "platform/db/NativeBody.h"

namespace {

constexpr int64_t kAssociated = 0;
constexpr int64_t kReplaced = 1;
constexpr int64_t kSameCredential = -3;
constexpr int64_t kNoMountPath = -1;
constexpr int64_t kNoCredential = -2;

// What stands before the change, read in one statement: whether the mount
// path and the credential exist, and the mount path's associated credential
// (NULL without one) with its name.
constexpr const char* kBefore =
    "SELECT EXISTS (SELECT 1 FROM MMMountPath WHERE MountPathId = ?1), "
    "EXISTS (SELECT 1 FROM APP_Credentials WHERE credentialId = ?2), "
    "a.credentialId, COALESCE(c.credentialName, '') "
    "FROM (SELECT 1) LEFT JOIN APP_CredentialAssoc a ON a.entityType = ?3 AND a.entityId = ?1 "
    "LEFT JOIN APP_Credentials c ON c.credentialId = a.credentialId";

}  // namespace

MM_NATIVE_BODY(MMMountpathCredentialAssociation) {
  using mm::db::DbFile;
  using mm::db::execSql;
  using mm::db::SqlResult;
  const mm::db::SqlValue& mountPathId = call.inputs.at(0);
  const mm::db::SqlValue& credentialId = call.inputs.at(1);
  const mm::db::SqlValue& entityType = call.inputs.at(2);
  auto answer = [&call](int64_t result, const std::string& oldName) {
    call.rows.push_back({result, oldName});
    return 0;
  };

  SqlResult before = execSql(DbFile::Main, kBefore, {mountPathId, credentialId, entityType});
  if (!before.ok()) return mm::db::failedWith(call, before);
  // Always one row: the joins start from (SELECT 1) and an entity has at
  // most one association (its unique key).
  const mm::db::SqlRow& state = before.rows.front();
  if (mm::db::asInt(state[0]) == 0) return answer(kNoMountPath, "");
  if (mm::db::asInt(state[1]) == 0) return answer(kNoCredential, "");
  const bool hadOne = !mm::db::isNull(state[2]);
  if (hadOne && mm::db::asInt(state[2]) == mm::db::asInt(credentialId)) return answer(kSameCredential, "");

  SqlResult write =
      hadOne ? execSql(DbFile::Main,
                       "UPDATE APP_CredentialAssoc SET credentialId = ?1 WHERE entityType = ?2 AND entityId = ?3",
                       {credentialId, entityType, mountPathId})
             : execSql(DbFile::Main,
                       "INSERT INTO APP_CredentialAssoc (credentialId, entityType, entityId) VALUES (?1, ?2, ?3)",
                       {credentialId, entityType, mountPathId});
  if (!write.ok()) return mm::db::failedWith(call, write);
  if (write.changes != 1) {
    call.error = "MMMountpathCredentialAssociation: the association of mount path " + mm::db::asText(mountPathId) +
                 " changed no row";
    return mm::db::kErrNoRowChanged;
  }
  return hadOne ? answer(kReplaced, mm::db::asText(state[3])) : answer(kAssociated, "");
}
