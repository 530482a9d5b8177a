// KVMMreserveMount: the mount operations of drives through platform/effects.
#include "platform/mm/KVMMreserveMount.h"

#include <cstring>
#include <optional>

#include "platform/effects/InputRules.h"

// Turns drive operations into requests to the library hardware: each method writes its numbers as
// decimal text, names a target and passes both to requestLibraryHardware, whose result it returns
// unchanged. Texts that name a medium or a mount are checked first, and a refused one returns -1
// without a request. Two operations also take an answer text back: readOML keeps it in m_verify
// for getVerifyString, and mountAndSearchBlindMedia copies it to the caller's response. The locale
// set by setLocaleId must be in place before readOML or stampMedia, which send it along.
int KVMMreserveMount::physicalUnmountFromDrive(int driveId, MountFlags flags) {
  const std::string id = std::to_string(driveId);
  return requestLibraryHardware("physicalUnmountFromDrive", id, {id, std::to_string(static_cast<int>(flags))});
}

int KVMMreserveMount::autoCleanDrive(const char* host, int driveId, MountFlags flags) {
  // A null host becomes "", which then serves as both the target and the first argument.
  const std::string name = host != nullptr ? host : "";
  return requestLibraryHardware("autoCleanDrive", name,
                                {name, std::to_string(driveId), std::to_string(static_cast<int>(flags))});
}

int KVMMreserveMount::readOML(int driveId) {
  const std::string id = std::to_string(driveId);
  // Cleared before the request so that a failed read cannot leave the label of an earlier medium
  // behind. A pointer taken from getVerifyString before this call must not be used after it.
  m_verify.clear();
  return requestLibraryHardware("readOML", id, {id, std::to_string(m_localeId)}, &m_verify);
}

int KVMMreserveMount::stampMedia(const char* barcode, int driveId) {
  // A null barcode becomes "" and is refused as an empty one, with kErrInvalidArgument.
  const std::string text = barcode != nullptr ? barcode : "";
  if (const std::optional<std::string> refused = mm::effects::refusalOfPathOrBarcode("barcode", text)) {
    setLastError(kErrInvalidArgument, "stampMedia: " + *refused);
    return -1;
  }
  const std::string id = std::to_string(driveId);
  return requestLibraryHardware("stampMedia", id, {text, id, std::to_string(m_localeId)});
}

int KVMMreserveMount::mountAndSearchBlindMedia(const MountAndSearchParams& params, MountAndSearchResp& response) {
  // The field is a fixed-size array, so the length is bounded by its size and a barcode that fills
  // it without a NUL is still read correctly.
  const std::string barcode(params.barcode, strnlen(params.barcode, sizeof params.barcode));
  if (const std::optional<std::string> refused = mm::effects::refusalOfPathOrBarcode("barcode", barcode)) {
    setLastError(kErrInvalidArgument, "mountAndSearchBlindMedia: " + *refused);
    return -1;
  }
  std::string answer;
  const int code = requestLibraryHardware(
      "mountAndSearchBlindMedia", std::to_string(params.libraryId),
      {std::to_string(params.id1), std::to_string(params.id2), barcode, std::to_string(params.libraryId),
       std::to_string(params.id5), std::to_string(params.value6), params.search ? "1" : "0",
       std::to_string(params.localeId)},
      &answer);
  // Only a successful answer is copied; after a failure response.text still holds what the caller
  // put there.
  if (code == 0) mm::log::copyTextCut(answer, response.text, sizeof response.text);
  return code;
}

int KVMMreserveMount::mountVolInDrive(const char* mountText, int volumeId, int driveId, int drivePoolId, int flags) {
  const std::string text = mountText != nullptr ? mountText : "";
  if (const std::optional<std::string> refused = mm::effects::refusalOfValue("mount text", text)) {
    setLastError(kErrInvalidArgument, "mountVolInDrive: " + *refused);
    return -1;
  }
  const std::string id = std::to_string(driveId);
  // The drive id is both the target and the third argument: volume 12, drive 3, pool 5 and flags 0
  // give target "3" and the arguments text, "12", "3", "5", "0".
  return requestLibraryHardware("mountVolInDrive", id,
                                {text, std::to_string(volumeId), id, std::to_string(drivePoolId), std::to_string(flags)});
}
