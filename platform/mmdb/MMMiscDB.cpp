// MMMiscDB: client rows through the APP_Client binding.
#include "platform/mmdb/MMMiscDB.h"

#include <string>

int MMMiscDB::getClientInfo(int clientId, APP_Client_t& row, DBtran* tran) {
  APP_Client table(tran);
  table.setWhere("id = %d", clientId);
  const int code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMMiscDB::getClientInfo", code, table.getErrorStr(code), "no such client",
              "client [" + std::to_string(clientId) + "]");
}
