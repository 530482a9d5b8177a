// The live host's addresses, asked through platform/effects.
#include "platform/net/GetRemoteIPs.h"

#include "platform/effects/Effects.h"
#include "platform/effects/InputRules.h"
#include "platform/log/EvDebug.h"

int GetRemoteIPs(const char* serviceName, std::vector<std::string>& addresses) {
  const std::string name = serviceName ? serviceName : "";
  if (const auto refusal = mm::effects::refusalOfPathOrBarcode("service name", name)) {
    EvDebug().Error("GetRemoteIPs", "The host is not asked: %s", refusal->c_str());
    return 0;
  }
  const mm::effects::Answer answer =
      mm::effects::request(mm::effects::Origin{mm::effects::Family::RemoteService, "GetRemoteIPs", name, ""}, {});
  // Returning before the loop keeps the caller's list unchanged on failure.
  if (!answer.reached() || answer.code != 0) return 0;
  const std::string& out = answer.output;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find_first_of(", \t\r\n", at);
    const size_t stop = end == std::string::npos ? out.size() : end;
    // Skips the empty pieces between neighbouring separators: "a, b" gives "a" at 0, nothing at 2
    // and "b" at 3.
    if (stop > at) addresses.push_back(out.substr(at, stop - at));
    at = stop + 1;
  }
  // An answer that lists no address still counts as success, so callers must check the list too.
  return 1;
}
