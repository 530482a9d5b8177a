// MMMediaTypeDB: media type rows through the MMMediaType binding.
#include "platform/mmdb/MMMediaTypeDB.h"

#include <string>

#include "platform/mmdb/RowList.h"

// Reads one media type by id: the id becomes the filter of a table binding opened on TRAN, and
// keep records the outcome.
int MMMediaTypeDB::getInfo(int mediaTypeId, MMMediaType_t& row, DBtran* tran) {
  MMMediaType table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "MediaTypeId = %d", mediaTypeId, row, error);
  return keep("MMMediaTypeDB::getInfo", code, error, "no such media type",
              "media type [" + std::to_string(mediaTypeId) + "]");
}
