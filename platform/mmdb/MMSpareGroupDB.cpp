// MMSpareGroupDB: spare group rows through the MMSpareGroup binding.
#include "platform/mmdb/MMSpareGroupDB.h"

#include <string>

#include "platform/mmdb/RowList.h"

int MMSpareGroupDB::getInfo(int spareGroupId, MMSpareGroup_t& row, DBtran* tran) {
  MMSpareGroup table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "SpareGroupId = %d", spareGroupId, row, error);
  return keep("MMSpareGroupDB::getInfo", code, error, "no such spare group",
              "spare group [" + std::to_string(spareGroupId) + "]");
}
