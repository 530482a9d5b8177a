// Reads one media manager parameter from MMConfigs.
#include "platform/mmdb/MMConfigParam.h"

#include "platform/db/SqlExec.h"

namespace mm::mmdb {

// Looks up one parameter by its bound name, taking a null name as an empty one, and converts the
// first row's value to int.
int readConfigParamValue(const char* name, int& value) {
  const auto result = mm::db::execSql(mm::db::DbFile::Main, "SELECT value FROM MMConfigs WHERE name = :name",
                                      {std::string(name ? name : "")});
  if (result.code == mm::db::kOk) value = static_cast<int>(mm::db::asInt(result.rows[0][0]));
  return result.code;
}

}  // namespace mm::mmdb
