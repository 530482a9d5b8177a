// Power operations on a cloud virtual machine through platform/effects
// (KVMMCloudVMInfo.h).
#include "platform/mm/KVMMCloudVMInfo.h"

#include <cstdio>
#include <string>

#include "platform/effects/Effects.h"

namespace {

// Turns power operations and registry key changes into requests to the effects layer and
// translates the answers into return codes, a status and a kept error. Both calls name their
// origin, send their arguments as text and record through keepNotTaken what became of the request.
// They differ in what follows: a power operation parses the answer's output, while the registry
// call ends in success whatever came back.
const char kOperation[] = "performCloudVMOperations";
const char kRegistryOperation[] = "AddOrRemoveRegistryKeyForPowerManagement";

// "ID,ID,..." of the COUNT ids at IDS.
std::string idList(int count, const int* ids) {
  std::string list;
  // A null array gives an empty list whatever the count says.
  for (int i = 0; i < count && ids != nullptr; ++i) {
    if (!list.empty()) list += ',';
    list += std::to_string(ids[i]);
  }
  return list;
}

}  // namespace

int KVMMCloudVMInfo::performCloudVMOperations(const CloudVMPowerManagementParams& params, int& status) {
  mm::effects::Origin origin{mm::effects::Family::CloudPower, kOperation, std::to_string(params.hostId), ""};
  if (params.operation == kRefreshPowerStatus) origin.purpose = mm::effects::kPurposePowerStatusRefresh;
  const mm::effects::Answer answer = mm::effects::request(
      origin, {std::to_string(params.operation), std::to_string(params.code2), std::to_string(params.value3)});
  keepNotTaken(answer);
  // An undelivered answer counts as success with status untouched, so it has to leave here, before
  // the reached() test can turn it into -1.
  if (answer.undelivered) return setLastError(0);
  if (!answer.reached()) {
    setLastError(-1, std::string(kOperation) + ": " +
                         (answer.detail.empty() ? mm::effects::kNotReachable : answer.detail));
    return -1;
  }
  // "STATUS [ERRORCODE [TEXT]]"; a part that is missing stays as it was.
  int reported = status;
  // Starts from the answer's own code, so an output that holds only a status still keeps the
  // control's result as the error code.
  int errorCode = answer.code;
  int consumed = 0;
  // For "3 17 disk busy" this reads status 3 and code 17, and %n stores 5, the offset where the
  // text begins. %n is not counted in the return value, so 2 means both numbers were read. An
  // empty output returns a negative value and leaves status alone.
  const int read = std::sscanf(answer.output.c_str(), "%d %d %n", &reported, &errorCode, &consumed);
  if (read >= 1) status = reported;
  std::string text;
  if (read == 2 && consumed > 0) text = answer.output.substr(static_cast<size_t>(consumed));
  if (text.empty() && errorCode != 0) text = std::string(kOperation) + " failed with code " + std::to_string(errorCode);
  setLastError(errorCode, text);
  return answer.code;
}

int KVMMCloudVMInfo::AddOrRemoveRegistryKeyForPowerManagement(const MMPowerManagementRegReq& request) {
  const std::string added = idList(request.numHostsToAdd, request.hostIdsToAdd);
  const std::string removed = idList(request.numHostsToRemove, request.hostIdsToRemove);
  // The comma is added only when both lists have ids: adding 4,7 and removing 9 gives "4,7,9",
  // while an empty add list gives just "9".
  const std::string target = added.empty() ? removed : removed.empty() ? added : added + "," + removed;
  const mm::effects::Answer answer =
      mm::effects::request(mm::effects::Origin{mm::effects::Family::RegistryPush, kRegistryOperation, target, ""},
                           {"add=" + added, "remove=" + removed});
  // The call only informs: whatever became of it, the caller goes on.
  keepNotTaken(answer);
  return setLastError(0);
}
