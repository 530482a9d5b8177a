// System operating systems from the simOperatingSystem table.
#include "platform/clients/KVSimSystemOS.h"

#include <cstdint>

#include "platform/db/SqlExec.h"
#include "platform/hostinfo/KVPI_Focus.h"

// The simOperatingSystem table is this host's one instance's inventory.
bool KVSimSystemOS::setFocus(int instance) { return KVPI_Focus::isInstance(instance); }

bool KVSimSystemOS::lookupSystemOS(unsigned long systemOsId) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT OSId, HardwareId, OSName, HardwareName FROM simOperatingSystem WHERE id = ?1",
                                 {static_cast<int64_t>(systemOsId)});
  // Having no row is an answer, not a failure, so only the remaining error codes count as a failed
  // read. It is set before the early return, so each look-up replaces the verdict of the one
  // before.
  m_readFailed = r.code != mm::db::kOk && r.code != mm::db::kNoData;
  // The fields are assigned only past this point.
  if (r.code != mm::db::kOk) return false;
  m_osId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  m_hardwareId = static_cast<int>(mm::db::asInt(r.rows[0][1]));
  m_osName = mm::db::asText(r.rows[0][2]);
  m_hardwareName = mm::db::asText(r.rows[0][3]);
  return true;
}
