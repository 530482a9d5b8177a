// LibraryAccessScope: library ids whose guard passed, and the check of what
// a request changes against them; the libraries of a part are read with
// MMEntityLibraryDB.
#include "gui_server/LibraryAccessScope.h"

#include <vector>

#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/MMEntityLibraryDB.h"

namespace {

constexpr unsigned long kMsgNoLibraryRight = 0x23000700;  // user, library
constexpr unsigned long kMsgNoEntityRight = 0x23000705;   // user, entity
constexpr unsigned long kTextSize = 1024;

std::string text(unsigned long id, unsigned long localeId, unsigned long userId, long entity) {
  char buffer[kTextSize];
  EvGetLocText(id, buffer, sizeof buffer, localeId, userId, static_cast<unsigned long>(entity));
  return buffer;
}

LibraryPart partOf(LibraryAccessScope::Target kind) {
  switch (kind) {
    case LibraryAccessScope::Target::DrivePool: return LibraryPart::DrivePool;
    case LibraryAccessScope::Target::DeviceController: return LibraryPart::DeviceController;
    case LibraryAccessScope::Target::MountPath: return LibraryPart::MountPath;
    default: return LibraryPart::LibraryController;
  }
}

}  // namespace

void LibraryAccessScope::grantLibrary(long libraryId) {
  if (libraryId == 0) {
    m_domain = true;
  } else {
    m_libraries.insert(libraryId);
  }
}

bool LibraryAccessScope::allows(Target kind, long id, unsigned long userId, unsigned long localeId,
                                std::string& refusal) const {
  if (id == 0 || m_domain) return true;
  if (kind == Target::Library) {
    if (covers(id)) return true;
    refusal = text(kMsgNoLibraryRight, localeId, userId, id);
    return false;
  }
  MMDebug debug;
  MMEntityLibraryDB parts(debug);
  std::vector<int> libraries;
  if (parts.getLibraries(partOf(kind), static_cast<int>(id), libraries) != 0 || libraries.empty()) {
    refusal = text(kMsgNoEntityRight, localeId, userId, id);
    return false;
  }
  for (int library : libraries) {
    if (!covers(library)) {
      refusal = text(kMsgNoLibraryRight, localeId, userId, library);
      return false;
    }
  }
  return true;
}
