// MMDDBSetMaintenanceStatus_t: one deduplication store whose maintenance
// state IDXSIDBStoreDB::SetMaintenanceStatus changed, with the state it left.
//
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMDDBSetMaintenanceStatus_t {
  int SIDBStoreId = 0;
  int UnderMaintenance = 0;   // 1 under maintenance, 0 not
  int MaintenanceReason = 0;  // the reason kept with it, 0 when none
};
