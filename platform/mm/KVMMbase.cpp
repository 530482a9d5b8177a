// KVMMbase: the calls that media manager objects make to library hardware
// and remote services, all through platform/effects.
#include "platform/mm/KVMMbase.h"

#include "platform/effects/Effects.h"

// Sends a request to library hardware or a remote service and reduces the answer to 0 or -1, with
// the code and text kept in the object; requestLibraryHardware only fixes the family and leaves
// the rest to requestOutside.
int KVMMbase::requestLibraryHardware(const char* operation, const std::string& target,
                                     const std::vector<std::string>& arguments, std::string* output,
                                     mm::effects::Allowance allowance) {
  return requestOutside(mm::effects::Family::LibraryHardware, operation, target, arguments, output, allowance);
}

int KVMMbase::requestOutside(mm::effects::Family family, const char* operation, const std::string& target,
                             const std::vector<std::string>& arguments, std::string* output,
                             mm::effects::Allowance allowance) {
  const mm::effects::Answer answer =
      mm::effects::request(mm::effects::Origin{family, operation, target, "", allowance}, arguments);
  // Done for every answer, so the note left by an earlier call is cleared when this one was taken.
  keepNotTaken(answer);
  // Must come before the reached() test, or an informing call that was not taken would be reported
  // as a failure. The output is left untouched here.
  if (answer.undelivered) return setLastError(0);
  if (!answer.reached()) {
    setLastError(-1, std::string(operation) + ": " + (answer.detail.empty() ? mm::effects::kNotReachable : answer.detail));
    return -1;
  }
  if (answer.code == 0) {
    if (output != nullptr) *output = answer.output;
    return setLastError(0);
  }
  // For example, code 5 without output from resetDrive keeps 5 and "resetDrive failed with code
  // 5", while the caller gets -1.
  setLastError(answer.code, answer.output.empty()
                                ? std::string(operation) + " failed with code " + std::to_string(answer.code)
                                : answer.output);
  return -1;
}
