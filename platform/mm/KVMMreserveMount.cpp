// KVMMreserveMount: the mount operations of drives through platform/effects.
#include "platform/mm/KVMMreserveMount.h"

#include <optional>

#include "platform/effects/InputRules.h"

int KVMMreserveMount::physicalUnmountFromDrive(int driveId, MountFlags flags) {
  const std::string id = std::to_string(driveId);
  return requestLibraryHardware("physicalUnmountFromDrive", id, {id, std::to_string(static_cast<int>(flags))});
}

int KVMMreserveMount::autoCleanDrive(const char* host, int driveId, MountFlags flags) {
  const std::string name = host != nullptr ? host : "";
  return requestLibraryHardware("autoCleanDrive", name,
                                {name, std::to_string(driveId), std::to_string(static_cast<int>(flags))});
}

int KVMMreserveMount::readOML(int driveId) {
  const std::string id = std::to_string(driveId);
  m_verify.clear();
  return requestLibraryHardware("readOML", id, {id, std::to_string(m_localeId)}, &m_verify);
}

int KVMMreserveMount::stampMedia(const char* barcode, int driveId) {
  const std::string text = barcode != nullptr ? barcode : "";
  if (const std::optional<std::string> refused = mm::effects::refusalOfPathOrBarcode("barcode", text)) {
    setLastError(kErrInvalidArgument, "stampMedia: " + *refused);
    return -1;
  }
  const std::string id = std::to_string(driveId);
  return requestLibraryHardware("stampMedia", id, {text, id, std::to_string(m_localeId)});
}
