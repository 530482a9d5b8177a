// The two bits of a drive's attribute word (MMDrive.Attributes) that the
// drive requests change on a user's request, and the audit parameters that
// record such a change.  Both the drive control request and the XML set
// request compare the requested word with the stored one in these bits
// only, write only these bits, and record each bit that changed.
//
// Thread-safety: constants and a function of its arguments alone.
#pragma once

#include "gui_server/frame/RequestAudit.h"

namespace mm::drives {

inline constexpr int kMaintenanceBit = 0x100;  // the drive is in maintenance mode
inline constexpr int kRestoreBit = 0x80;       // the drive is enabled for restores
inline constexpr int kAttributeMask = kMaintenanceBit | kRestoreBit;

// The bits of the mask in which REQUESTED differs from CURRENT.
inline int changedAttributeBits(int requested, int current) { return (requested ^ current) & kAttributeMask; }

// Adds to RECORD one parameter per bit of CHANGED (changedAttributeBits):
// the maintenance bit first, then the restore bit, each as set or cleared
// by its state in REQUESTED.
inline void auditAttributeChange(mm::request::AuditRecord& record, int requested, int changed) {
  constexpr int kMaintenanceSet = 0x5500033d;
  constexpr int kMaintenanceCleared = 0x5500033e;
  constexpr int kRestoreSet = 0x55000521;
  constexpr int kRestoreCleared = 0x55000522;
  if (changed & kMaintenanceBit) record.param(requested & kMaintenanceBit ? kMaintenanceSet : kMaintenanceCleared);
  if (changed & kRestoreBit) record.param(requested & kRestoreBit ? kRestoreSet : kRestoreCleared);
}

}  // namespace mm::drives
