// MMLibraryDB: reads and one-column changes of MMLibrary through its table
// binding.
#include "platform/mmdb/MMLibraryDB.h"

#include <string>

int MMLibraryDB::getInfo(int libraryId, MMLibrary_t& row, DBtran* tran) {
  MMLibrary table(tran);
  int code = table.setWhere("LibraryId = %d", libraryId);
  if (code == mm::db::kOk) code = getOneRow(&table, false, -1, 0);
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMLibraryDB::getInfo", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no library with this id", what);
}

int MMLibraryDB::setThresholdPercentage(int libraryId, int percentage, DBtran* tran) {
  return setColumn("MMLibraryDB::setThresholdPercentage", "ThresholdPercentage = %d", libraryId, percentage, tran);
}

int MMLibraryDB::setThresholdVariation(int libraryId, int variation, DBtran* tran) {
  return setColumn("MMLibraryDB::setThresholdVariation", "ThresholdVariation = %d", libraryId, variation, tran);
}

int MMLibraryDB::setColumn(const char* tag, const char* setList, int libraryId, int value, DBtran* tran) {
  MMLibrary table(tran);
  int code = table.setWhere("LibraryId = %d", libraryId);
  if (code == mm::db::kOk) code = table.rowUpdate(setList, value);
  return keep(tag, code, code == mm::db::kOk ? "" : table.getErrorStr(code), "",
              "library [" + std::to_string(libraryId) + "]");
}
