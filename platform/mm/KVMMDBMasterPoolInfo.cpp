// KVMMDBMasterPoolInfo: master drive pool columns through the MMMasterPool binding.
#include "platform/mm/KVMMDBMasterPoolInfo.h"

#include <cstring>
#include <string>

#include "Db/Tbl/MMMasterPool.h"
#include "platform/db/DbResult.h"

namespace {

// Each setter updates one column of a single master drive pool, filtered by its id, and passes the
// code to written(), which settles the 0 or -1 answer and keeps the error. The update is sent only
// when the where clause was accepted, so it never runs without its filter.
constexpr int kErrMissing = 0;  // no error code of its own: the text says it
constexpr size_t kMaxNameLength = 256;

}  // namespace

int KVMMDBMasterPoolInfo::written(int code, const char* errorText, int id) {
  if (code == mm::db::kOk) {
    setDBError(code);
    return 0;
  }
  // A missing pool is kept as kNoData with a text of its own, so getDBError does not show the
  // kErrNoRowChanged that the table returned.
  if (code == mm::db::kErrNoRowChanged) {
    setDBError(mm::db::kNoData, "master drive pool [" + std::to_string(id) + "]: no such master drive pool", kErrMissing);
  } else {
    setDBError(code, errorText);
  }
  return -1;
}

int KVMMDBMasterPoolInfo::setMasterpoolName(int id, const char* name, DBtran* tran) {
  const char* text = name != nullptr ? name : "";
  // The limit counts bytes, not characters: 256 pass, 257 are refused before the table is touched.
  if (std::strlen(text) > kMaxNameLength) {
    setDBError(mm::db::kErrRefused, "the master drive pool name is longer than 256 bytes");
    return -1;
  }
  MMMasterPool table(tran);
  int code = table.setWhere("MasterPoolId = %d", id);
  if (code == mm::db::kOk) code = table.rowUpdate("MasterPoolName = '%s'", text);
  return written(code, code == mm::db::kOk ? "" : table.getErrorStr(code), id);
}

int KVMMDBMasterPoolInfo::setDescription(int id, const char* description, DBtran* tran) {
  MMMasterPool table(tran);
  int code = table.setWhere("MasterPoolId = %d", id);
  if (code == mm::db::kOk) code = table.rowUpdate("Descript = '%s'", description != nullptr ? description : "");
  return written(code, code == mm::db::kOk ? "" : table.getErrorStr(code), id);
}
