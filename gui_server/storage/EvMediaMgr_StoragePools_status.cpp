// The texts the storage pool and library views share: a pool's status from
// its controller counts and offline reasons, the offline reason itself, the
// numbers of a delimited list and the size units with their two
// conversions.  None keeps state: each call has its own buffers and its
// own KVMMDBbase.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/SizeUnits.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBbase.h"

// Converts status codes, counts and sizes into display text, and delimited or size text back into
// numbers. GetStoragePoolStatus turns to GetOfflineReason only when no controller is online, and
// adds its answer in brackets. Both size conversions walk a table from PB down to KB and stop at
// the first unit that fits. Each shift by 10 below multiplies by 1,024, so PB is 2 to the power of
// 50.
constinit const int64_t KB = 1024;
constinit const int64_t MB = KB << 10;
constinit const int64_t GB = MB << 10;
constinit const int64_t TB = GB << 10;
constinit const int64_t PB = TB << 10;

namespace {

constexpr unsigned long kMsgPoolOnline = 0x200001D3;
constexpr unsigned long kMsgPoolOffline = 0x4000000C;
constexpr unsigned long kMsgReasonNotShown = 0x230006AE;

// The detail text of a partly online pool, by status kind (1 to 4).
unsigned long detailMessage(int kind) {
  switch (kind) {
    case 3: return 0x200001D2;
    case 4: return 0x200001DC;
    default: return 0x20000212;  // 1 and 2
  }
}

constexpr size_t kTextSize = 1024;

// The text of ID in LOCALE (the locale widened with its sign).
template <class... A>
std::string text(unsigned long id, int locale, const A&... args) {
  char buffer[kTextSize];
  EvGetLocText(id, buffer, sizeof buffer, static_cast<unsigned long>(static_cast<long long>(locale)), args...);
  return buffer;
}

}  // namespace

void EvMediaMgr::GetStoragePoolStatus(int online, int total, int libraryReason, int mountPathReason,
                                      int mediaAgentReason, int locale, std::string& status, int kind) {
  status.clear();
  // With a controller online the offline reasons are ignored. For 2 of 3 online, missing is 1 and
  // the detail text receives 1 and 3.
  if (online != 0) {
    status = text(kMsgPoolOnline, locale);
    if (online < total) {
      const int missing = total - online;
      status += " (" + text(detailMessage(kind), locale, missing, total) + ")";
    }
    return;
  }
  status = text(kMsgPoolOffline, locale);
  const std::string notShown = text(kMsgReasonNotShown, locale);
  std::string reason;
  GetOfflineReason(libraryReason, mountPathReason, mediaAgentReason, locale, reason);
  // The placeholder for a reason that is not shown is recognised by its text, so both texts must
  // be fetched in the same locale.
  if (!reason.empty() && strcasecmp(reason.c_str(), notShown.c_str()) != 0) status += " (" + reason + ")";
}

void EvMediaMgr::GetOfflineReason(int libraryReason, int mountPathReason, int mediaAgentReason, int locale,
                                  std::string& reason) {
  KVMMDBbase base;
  std::string found;
  int messageId = 0;
  // The first positive code wins, in the order library, mount path, media agent: (0, 5, 9) looks
  // up mount path reason 5. With no positive code the caller's text becomes empty.
  if (libraryReason > 0) {
    base.getLibraryStatusReasonString(libraryReason, found, messageId, locale);
  } else if (mountPathReason > 0) {
    base.getMountPathOfflineString(static_cast<MountPathOfflineReason>(mountPathReason), found, messageId, locale);
  } else if (mediaAgentReason > 0) {
    base.getMediaAgentOfflineString(static_cast<HostOfflineReasons>(mediaAgentReason), found, messageId, locale);
  }
  reason = found;
}

void EvMediaMgr::SplitNumbersInString(std::string text, std::string delimiter, std::vector<int>& numbers) {
  numbers.clear();
  // An empty delimiter would be found at position 0 forever without shortening the rest, so the
  // loop below would not end.
  if (text.empty() || delimiter.empty()) return;
  // The added delimiter closes the last number. "3,,7" gives 3, 0 and 7, because atoi reads an
  // empty piece as 0; "1,2," likewise ends with a 0.
  std::string rest = text + delimiter;
  size_t at;
  while ((at = rest.find(delimiter)) != std::string::npos) {
    numbers.push_back(std::atoi(rest.substr(0, at).c_str()));
    rest.erase(0, at + delimiter.size());
  }
}

long long EvMediaMgr::GetDataSizeBytes(std::string text) {
  // atof stops at the first character that cannot belong to the number, so "1.5 GB" gives 1.5 and,
  // with the GB multiplier, 1610612736. Text without a leading number gives 0.
  const double value = std::atof(text.c_str());
  struct Unit {
    const char* name;
    const int64_t& bytes;
  };
  const Unit units[] = {{"PB", PB}, {"TB", TB}, {"GB", GB}, {"MB", MB}, {"KB", KB}};
  double multiplier = 1;
  for (const Unit& unit : units) {
    // The search is case-sensitive; text with none of these names counts as plain bytes.
    if (text.find(unit.name) != std::string::npos) {
      multiplier = static_cast<double>(unit.bytes);
      break;
    }
  }
  return static_cast<long long>(multiplier * value);
}

std::string EvMediaMgr::GetDataSizeString(double bytes) {
  struct Unit {
    const char* format;
    const int64_t& bytes;
  };
  const Unit units[] = {{"%.2f PB", PB}, {"%.2f TB", TB}, {"%.2f GB", GB}, {"%.2f MB", MB}, {"%.2f KB", KB}};
  char buffer[64];
  for (const Unit& unit : units) {
    const double size = static_cast<double>(unit.bytes);
    // Strictly greater: 1536 gives "1.50 KB", while exactly 1024 falls through to "1024.00 Bytes".
    if (bytes > size) {
      std::snprintf(buffer, sizeof buffer, unit.format, bytes / size);
      return buffer;
    }
  }
  std::snprintf(buffer, sizeof buffer, "%.2f Bytes", bytes);
  return buffer;
}
