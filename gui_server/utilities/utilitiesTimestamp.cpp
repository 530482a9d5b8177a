// Local midnight of a timestamp's date through mktime.
#include "gui_server/utilities/utilitiesTimestamp.h"

std::time_t AppTimeStampTotime_t(const tagTIMESTAMP_STRUCT* timestamp) {
  if (timestamp == nullptr) return static_cast<std::time_t>(-1);
  std::tm tm{};
  tm.tm_year = timestamp->year - 1900;
  tm.tm_mon = timestamp->month - 1;
  tm.tm_mday = timestamp->day;
  tm.tm_isdst = -1;  // let the system decide daylight saving
  return std::mktime(&tm);
}
