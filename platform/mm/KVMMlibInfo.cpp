// KVMMlibInfo: changes to one library through the MMLibrary binding.
#include "platform/mm/KVMMlibInfo.h"

#include "Db/Tbl/MMLibrary.h"

KVMMlibInfo::KVMMlibInfo(int) {}

int KVMMlibInfo::markLibraryFixed() {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "LibraryBroken = %d", 0) == 0 ? 0 : -1;
}
