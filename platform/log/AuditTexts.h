// The texts of audit operations and audit parameters (ids 0x54xxxxxx and
// 0x55xxxxxx).
//
// Thread-safety: reads constant data only.
#pragma once

namespace mm::log {

// The text of audit operation or parameter ID, or null when the list holds
// none.
const char* findAuditText(unsigned long id);

}  // namespace mm::log
