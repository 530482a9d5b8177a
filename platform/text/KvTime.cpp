// KvTime: local calendar time through localtime_r and strftime.
#include "platform/text/KvTime.h"

#include <ctime>

char* KvTime(long long seconds, char* text, int) {
  text[0] = '\0';
  if (seconds <= 0) return text;
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return text;
  // At most 19 characters for years of four digits; a wider year still fits.
  if (std::strftime(text, kKvTimeTextSize, "%Y-%m-%d %H:%M:%S", &local) == 0) text[0] = '\0';
  return text;
}
