// Subclient: its attribute rows written as bound SQL.
#include "platform/clients/Subclient.h"

#include "platform/db/SqlExec.h"

int Subclient::setVSSDestination(const char* volume, DBtran* /*tran*/) {
  const int64_t id = id_;
  // The existence check comes first because the UPDATE below changes zero rows both for an unknown
  // sub-client and for one without the attribute; only the second may go on to the INSERT.
  const auto found = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM APP_Application WHERE id = ?1", {id});
  if (found.code != mm::db::kOk) {
    error_ = found.code == mm::db::kNoData ? "no such sub-client" : found.error;
    return found.code;
  }
  // One statement each way, so a failure never leaves the sub-client without
  // the destination it had.
  const std::string attribute = kVSSDestinationAttribute;
  // A null or empty VOLUME still stores a row, with an empty text; getVSSDestination gives "" for
  // it just as it does for no row.
  const std::string value = volume ? volume : "";
  auto written = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE APP_SubClientProp SET attrVal = ?3 WHERE componentNameId = ?1 AND attrName = ?2",
                                 {id, attribute, value});
  // SQLite counts the rows an UPDATE matches even when the value stays the same, so zero means
  // that the attribute has no row yet and the INSERT adds no second one.
  if (written.ok() && written.changes == 0) {
    written = mm::db::execSql(mm::db::DbFile::Main,
                              "INSERT INTO APP_SubClientProp (componentNameId, attrName, attrVal) VALUES (?1, ?2, ?3)",
                              {id, attribute, value});
  }
  if (!written.ok()) {
    error_ = written.error;
    return written.code;
  }
  // Clearing the text keeps getErrorString from reporting the failure of an earlier call.
  error_.clear();
  return mm::db::kOk;
}

int Subclient::getVSSDestination(std::string& volume, DBtran* /*tran*/) {
  const int64_t id = id_;
  const auto found = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM APP_Application WHERE id = ?1", {id});
  if (found.code != mm::db::kOk) {
    error_ = found.code == mm::db::kNoData ? "no such sub-client" : found.error;
    return found.code;
  }
  const auto read = mm::db::execSql(
      mm::db::DbFile::Main, "SELECT attrVal FROM APP_SubClientProp WHERE componentNameId = ?1 AND attrName = ?2",
      {id, std::string(kVSSDestinationAttribute)});
  if (!read.ok()) {
    error_ = read.error;
    return read.code;
  }
  // VOLUME is assigned only after both reads have succeeded, so a failure leaves the caller's text
  // as it was.
  volume = read.rows.empty() ? std::string() : mm::db::asText(read.rows[0][0]);
  error_.clear();
  return mm::db::kOk;
}
