// MMMasterPoolDB: master drive pool rows through the MMMasterPool binding.
#include "platform/mmdb/MMMasterPoolDB.h"

#include <string>

#include "platform/mmdb/RowList.h"

// Reads one master drive pool by id through readOneRow, which takes the condition and its value
// together, and lets keep record the outcome with the pool's id in the text.
int MMMasterPoolDB::getInfo(int masterPoolId, MMMasterPool_t& row, DBtran* tran) {
  MMMasterPool table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "MasterPoolId = %d", masterPoolId, row, error);
  return keep("MMMasterPoolDB::getInfo", code, error, "no such master drive pool",
              "master drive pool [" + std::to_string(masterPoolId) + "]");
}
