// MMConfigsDB: reads and writes of the table MMConfigs through the MMConfigs
// binding, so the rows come back with the widths of MMConfigs_t.
#include "platform/mmdb/MMConfigsDB.h"

#include <atomic>

#include "platform/db/DbResult.h"
#include "platform/mmdb/RowList.h"

namespace {
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

int MMConfigsDB::result(int code, MMConfigs& binding, const char* caller, const char* name) {
  if (code == mm::db::kOk || code == mm::db::kNoData) return setDBError(code);
  const std::string text = binding.getErrorStr(code);
  m_debug.Error(caller, "parameter [%s]: %s", orEmpty(name), text.c_str());
  return setDBError(code, text);
}

int MMConfigsDB::readRow(MMConfigs& binding, const char* name, const char* caller) {
  int code = binding.setWhere("name = '%s'", orEmpty(name));
  if (code == mm::db::kOk) code = getOneRow(&binding, false, -1, 0);
  return result(code, binding, caller, name);
}

int MMConfigsDB::getConfigParamValue(const char* name, int& value, DBtran* tran) {
  MMConfigs binding(tran);
  const int code = readRow(binding, name, "MMConfigsDB::getConfigParamValue");
  if (code == mm::db::kOk) value = binding.getDataPtr()->value;
  return code;
}

int MMConfigsDB::getMaxNumberofPartitionsCanBeHostedOnaMA(int& limit, DBtran* tran) {
  const int code = getConfigParamValue("MMCONFIG_VASTO_STORE_MAX_PATITIONS_ON_MA", limit, tran);
  return code == mm::db::kNoData ? mm::db::kOk : code;
}

int MMConfigsDB::getValue(const char* name, MMConfigs_t& row, DBtran* tran) {
  MMConfigs binding(tran);
  const int code = readRow(binding, name, "MMConfigsDB::getValue");
  if (code == mm::db::kOk) row = *binding.getDataPtr();
  return code;
}

int MMConfigsDB::setConfigParamToValue(const char* name, int value, DBtran* tran) {
  MMConfigs binding(tran);
  int code = binding.setWhere("name = '%s'", orEmpty(name));
  if (code == mm::db::kOk) code = binding.rowUpdate("value = %d", value);
  // Only an existing parameter changes: an unknown name is "no such row".
  if (code == mm::db::kErrNoRowChanged) code = mm::db::kNoData;
  return result(code, binding, "MMConfigsDB::setConfigParamToValue", name);
}

int MMConfigsDB::getConfigParamList(MMConfigs_t*& list, int& count, DBtran* tran) {
  // The list is read as long as it was last time (the parameters change rarely).
  static std::atomic<int> lastLength{0};
  MMConfigs binding(tran);
  const int code = mm::mmdb::readList(binding, list, count, lastLength);
  if (code != mm::db::kNoData) return result(code, binding, "MMConfigsDB::getConfigParamList", "");
  return setDBError(mm::db::kOk);
}

void MMConfigsDB::DeleteList(MMConfigs_t*& list) { mm::mmdb::deleteList(list); }
