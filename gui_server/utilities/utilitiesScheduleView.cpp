// The schedule view record from a schedule row (see the header).
#include "gui_server/utilities/utilitiesScheduleView.h"

namespace {

// Field 8 gets exactly one of these two view flags: word 9 of 5 becomes 0x100005 or 0x200005.
constexpr int32_t kViewFlagSet = 0x100000;
constexpr int32_t kViewFlagClear = 0x200000;
constexpr int32_t kScheduleFlagBit = 0x100;

}  // namespace

void schedViewItemFromDbData(ScheduleViewItem* item, Schedule_t* schedule) {
  int32_t* field = item->field;
  const int32_t* word = schedule->word;
  // Clearing everything first is what leaves fields 9 to 21 at 0 on the early return below.
  for (size_t i = 0; i < ScheduleViewItem::kFields; ++i) field[i] = 0;
  for (int i = 0; i <= 7; ++i) field[i] = word[i];
  field[8] = word[9] | ((word[21] & kScheduleFlagBit) != 0 ? kViewFlagSet : kViewFlagClear);
  if (field[1] == 0 || field[2] == 0) return;
  for (int i = 0; i <= 8; ++i) field[9 + i] = word[12 + i];
  for (int i = 0; i <= 3; ++i) field[18 + i] = word[629 + i];
  // Must follow the copy, as field 17 then holds word 20. A word 3 of 9 qualifies: 9 & 7 is 1.
  if ((word[3] & 7) == 1) {
    field[9] = field[17];
    field[17] = 0;
  }
}
