// The one row loop of the handlers: reads every row of a binding whose
// inputs (and where clause) are set, handing each row to EACH.
//
//   MMS2GetDriveThresholds drives(nullptr);
//   drives.setValues(typeId);
//   const int code = mm::request::eachRow(drives, [&](const MMS2GetDriveThresholds_t& row) { ... });
//   if (code != mm::db::kNoData) log.error("...: %s", drives.getErrorStr(code));
//
// EACH may return bool: false stops the loop (eachRow then returns 0).
// Returns 100 (kNoData) after the last row, or the code of the read that
// failed.
//
// Thread-safety: as the binding's.
#pragma once

#include <type_traits>

#include "platform/db/DBtable.h"

namespace mm::request {

template <class Binding, class Each>
int eachRow(Binding& binding, Each&& each) {
  int state = 0;
  int code = 0;
  while ((code = getNextRow(&binding, &state, -1, 0)) == 0) {
    if constexpr (std::is_same_v<decltype(each(*binding.getDataPtr())), bool>) {
      if (!each(*binding.getDataPtr())) return 0;
    } else {
      each(*binding.getDataPtr());
    }
  }
  return code;
}

}  // namespace mm::request
