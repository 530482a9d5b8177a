// schedViewItemFromDbData: the schedule view record that the console
// receives, filled from a row of the schedule table.
//
// Thread-safety: no state.
#pragma once

#include "platform/jobs/ScheduleRecords.h"

// Sets the 22 fields of ITEM from SCHEDULE (its description is left to the
// caller):
//   fields 0 to 7   schedule words 0 to 7;
//   field 8         schedule word 9, ORed with 0x100000 when bit 0x100 of
//                   word 21 is set, else with 0x200000;
//   fields 9 to 21  only when words 1 and 2 are both non-zero (else 0):
//                   words 12 to 20, then 629 to 632; when word 3 AND 7 is
//                   1, field 9 takes field 17's value and field 17 becomes 0.
// REQUIRES: ITEM and SCHEDULE are not null.
void schedViewItemFromDbData(ScheduleViewItem* item, Schedule_t* schedule);
