// The binary library list: the libraries one media agent reaches
// (MMS2GetLibListByDPAndMA) or every library of the selected types the user
// may see (MMS2getLibList), one row each in a reply of type 1022, with the
// status worked out from the library's controllers or, for a disk library,
// from its mount paths.  The two sources send the same elements in their own
// orders (see each row below).  A failed read is logged and the list goes on
// with what was read; nothing here writes a row.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Db/Proc/MMGetMountPathDetails.h"
#include "Db/Proc/MMS2GetLibListByDPAndMA.h"
#include "Db/Proc/MMS2GetLibraryControlProperties.h"
#include "Db/Proc/MMS2getLibList.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/security/EvBrowserSession.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/EvVisibilityCheck.h"
#include "platform/security/SecurityRights.h"

namespace el = mm::request::elements;
using namespace mm::libraryviews;

namespace {

const char kTag[] = "EvMediaMgr::lookupLibraries";

// The summary page that opens (and closes) the list: the media agent's, or
// every library's for media agent 0.
constexpr unsigned int kSummaryType = 1043;

// What a row of either source says of its library, under one set of names.
struct LibraryRow {
  int id;
  const char* alias;
  int type;
  int vtlType;
  int softState;
  int enabled;
  int broken;
  int barcodeReader;
  const char* vendor;
  const char* model;
  int attribute;
  int extendedAttributes;
  int driveCount;
  int emptySlots;
  int mediaType;
  int64_t freeSpace;
  int64_t capacity;
  const char* mediaAgents;         // may be null
  const char* mediaAgentDisplays;  // may be null
  const char* privateData;
  int hasSiloData;
};

// Stands in for the text columns that may be null, so that the element helpers get a real string.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Whether capability mode 2 with SELECTOR leaves out libraries of TYPE.
bool droppedByType(unsigned long mode, unsigned long selector, int type) {
  // In mode 2, selector 18 leaves out type 3 but keeps types 4 and 5, while selectors 7 and 9
  // leave out all three. In another mode no type is dropped.
  if (mode != 2) return false;
  if (type == 3) return selector == 18 || selector == 7 || selector == 9;
  if (type == 4 || type == 5) return selector == 7 || selector == 9;
  return false;
}

}  // namespace

// Returns false just for a closed browser session or a media agent id that does not fit, both
// tested before an element is added. A failed database read still returns true, since the rows
// already added stay in the reply. Both sources copy their row into a LibraryRow and hand it to
// finishRow, which picks the type part and ends the row.
bool EvMediaMgr::lookupLibraries(MessageInfo* info, unsigned long domainId, unsigned long mediaAgentId,
                                 unsigned long capabilityMode, unsigned long capabilitySelector, int libraryType) {
  EvDebug log(kTag);
  EvBrowserSession browserSession(static_cast<unsigned long>(identity().user));
  if (browserSession.isBrowserSessionValid(info->browserSessionId) != 1) {
    log.error("Browser session id [%u] has been closed.", static_cast<unsigned>(info->browserSessionId));
    return false;
  }
  // Tested up front because the id is later cast to int for the procedure and to unsigned int for
  // the summary page; a larger value would be cut to the id of some other media agent.
  if (!mm::request::unsignedToId32(mediaAgentId)) {
    log.error("Media agent id [%lu] does not fit an id", mediaAgentId);
    return false;
  }
  const mm::request::Identity who = identity();
  const unsigned long user = static_cast<unsigned long>(who.user);
  const unsigned long locale = who.locale;
  const bool byMediaAgent = mediaAgentId != 0;
  EvVisibilityCheck visibility(who.sequence);
  EvSecurityCheck rights(who.sequence);

  // The type part of a library with controllers.
  auto addControllerPart = [&](const LibraryRow& l, int controllingArm) {
    // One controller that is active, enabled and has a nonzero soft state is enough to set this;
    // later rows do not clear it. lastType, in contrast, is overwritten by each row, so the last
    // controller read decides it.
    bool onlineController = false;
    int lastType = 0;
    MMS2GetLibraryControlProperties controllers(nullptr);
    controllers.setIsolationType(4);
    controllers.setValues(l.id);
    // The media agent's list names the hosts of active controllers alone, while the list of all
    // libraries names the host of each controller row.
    const int read = mm::request::eachRow(controllers, [&](const MMS2GetLibraryControlProperties_t& c) {
      if (!byMediaAgent || c.o_IsLibraryControllerActive == 1)
        el::addIdText(*this, kControllerHost, c.o_LibraryControllerHostClientId, c.o_LibraryControllerHostName);
      if (c.o_IsLibraryControllerActive == 1 && c.o_LibraryControllerSoftState != 0 &&
          c.o_IsLibraryControllerEnabled != 0)
        onlineController = true;
      lastType = c.o_LibraryControllerTypeId;
    });
    // kNoData is the normal end of the rows. After another result the status below is still worked
    // out, from the controllers read so far.
    if (read != mm::db::kNoData)
      log.debug("Error retrieving library controller list for library %d, error = %s", l.id,
                controllers.getErrorStr(read));
    // All four conditions must hold. A library without controller rows is therefore offline, even
    // with broken 0, softState 1 and enabled 1.
    const bool online = l.broken == 0 && l.softState >= 1 && l.enabled >= 1 && onlineController;
    if (online) {
      el::addIdText(*this, kLibraryStatus, 1, viewText(kMsgOnline, locale));
    } else {
      // The id keeps the enabled state while the text says offline: an enabled library that is
      // down sends id 1 and then 1 for kOfflineWhileEnabled, a disabled one sends 0 and 0.
      el::addIdText(*this, kLibraryStatus, l.enabled > 0 ? 1 : 0, viewText(kMsgOffline, locale));
    }
    el::addInt(*this, kOfflineWhileEnabled, !online && l.enabled != 0 ? 1 : 0);
    // Kept as a lambda because the soft state goes before the barcode reader in the media agent's
    // list and after it in the other; the order of elements is part of each reply.
    auto addSoftState = [&] {
      if (l.softState > 0) {
        el::addIdText(*this, kSoftState, 1, viewText(kMsgSoftStateUp, locale));
      } else {
        el::addIdText(*this, kSoftState, 0, viewText(kMsgSoftStateDown, locale));
      }
    };
    // Type 2 on the last controller read reports a barcode reader whatever the library's own
    // column says.
    const int barcodeReader = lastType == 2 ? 1 : l.barcodeReader;
    if (byMediaAgent) {
      addSoftState();
      el::addInt(*this, kBarcodeReader, barcodeReader);
      el::addInt(*this, kControllingArm, controllingArm);
    } else {
      el::addInt(*this, kBarcodeReader, barcodeReader);
      addSoftState();
    }
  };

  // The type part of a disk library.
  auto addDiskPart = [&](const LibraryRow& l) {
    int kind = 0;
    int deviceType = 0;
    int logCaching = 0;
    int rowsRead = 0;
    bool stopped = false;
    MMS2getMountPathListForLib mountPaths(nullptr);
    mountPaths.setIsolationType(4);
    mountPaths.setValues(l.id);
    const int read = mm::request::eachRow(mountPaths, [&](const MMS2getMountPathListForLib_t& m) {
      ++rowsRead;
      // The device type of the last row read wins, whereas log caching keeps the first nonzero
      // value it meets.
      deviceType = m.o_deviceTypeId;
      if (logCaching == 0) logCaching = m.o_MPUsedForLogCaching;
      const bool special = isStorageKindType(m.o_mountPathType);
      // The media agent's list goes through all the mount paths, adds each host and keeps the last
      // storage kind type. The other list stops at the first such path and leaves out that path's
      // host, though hosts of earlier rows have already been added.
      if (byMediaAgent) {
        el::addIdText(*this, kControllerHost, m.o_clientId, m.o_net_HostName);
        if (special) kind = m.o_mountPathType;
        return true;
      }
      if (special) {
        kind = m.o_mountPathType;
        stopped = true;
        return false;
      }
      el::addIdText(*this, kControllerHost, m.o_clientId, m.o_net_HostName);
      return true;
    });
    // A loop that the callback stopped on purpose has not run to kNoData, so it must not be logged
    // as a failed read.
    if (!stopped && read != mm::db::kNoData)
      log.debug("Error retrieving property for library %d, error = %s", l.id, mountPaths.getErrorStr(read));
    // With no mount path row, also when the read failed before its first row, the kind is looked
    // for in the library's private data, starting from -1 instead of 0.
    if (rowsRead == 0) {
      kind = -1;
      int cloudVendor = 0;
      KVMMDBLibInfo::getLibraryTypeFromPrivateData(l.privateData, kind, cloudVendor);
    }

    // Readiness and the writable space, summed in 64 bits.
    bool ready = false;
    bool spaceKnown = true;
    int64_t space = 0;
    int detailsRead = 0;
    MMGetMountPathDetails details(nullptr);
    details.setValues(l.id, 0);
    const int detailRead = mm::request::eachRow(details, [&](const MMGetMountPathDetails_t& d) {
      ++detailsRead;
      const int type = d.o_mountPathTypeId;
      // Just these four types can make the library ready, but the space below is summed over every
      // path that is ready to write, whatever its type.
      if ((type == 2 || type == 4 || type == 5 || type == 7) && d.o_isReady != 0) ready = true;
      if (d.o_isReadyToWrite != 0) {
        // The limit is the maximum to write less what is already used. With total 2000, free 1500,
        // reserve 100 and maximum 800, 500 is used, so the limit is 300 and 300 is added, not the
        // free 1400. A negative maximum means no limit and adds the 1400.
        const int64_t free = d.o_freeSpaceMB - d.o_reserveSpaceMB;
        const int64_t limit = d.o_maxDataToWriteMB - (d.o_totalSpaceMB - d.o_freeSpaceMB);
        space += d.o_maxDataToWriteMB < 0 ? free : std::min<int64_t>(free, limit);
      }
      // One path of type 7 with free space -1 makes the whole sum unknown, and -1 is then sent in
      // place of the total.
      if (type == 7 && d.o_freeSpaceMB == -1) spaceKnown = false;
    });
    if (detailRead != mm::db::kNoData)
      log.debug("Error retrieving the mount path details of library %d, error = %s", l.id,
                details.getErrorStr(detailRead));
    // No detail rows or a failed read count as ready, so the status then rests on the enabled and
    // soft states alone. After a complete read with rows, at least one ready path is needed.
    if (detailsRead == 0 || detailRead != mm::db::kNoData) ready = true;
    const bool libraryReady = l.enabled > 0 && l.softState > 0 && ready;

    // The same three elements go out in both lists, but in different orders, so a change to one
    // branch must not be copied blindly into the other.
    if (byMediaAgent) {
      el::addInt(*this, kLogCaching, logCaching);
      el::addInt(*this, kStorageKind, kind);
      el::addInt(*this, kDeviceType, deviceType);
    } else {
      el::addInt(*this, kStorageKind, kind);
      el::addInt(*this, kDeviceType, deviceType);
      el::addInt(*this, kLogCaching, logCaching);
    }
    el::addInt64(*this, kWritableSpace, spaceKnown ? space : -1);
    if (libraryReady) {
      // The online id is the enabled value itself, while the offline id is reduced to 0 or 1: an
      // enabled value of 2 sends 2 when online and 1 when offline.
      el::addIdText(*this, kLibraryStatus, l.enabled, viewText(kMsgOnline, locale));
    } else {
      el::addIdText(*this, kLibraryStatus, l.enabled > 0 ? 1 : 0, viewText(kMsgOffline, locale));
    }
    el::addInt(*this, kOfflineWhileEnabled, !libraryReady && l.enabled != 0 ? 1 : 0);
    el::addInt(*this, kBarcodeReader, l.barcodeReader);
    if (l.softState > 0) {
      el::addIdText(*this, kSoftState, 1, viewText(kMsgSoftStateUp, locale));
    } else {
      el::addIdText(*this, kSoftState, 0, viewText(kMsgSoftStateDown, locale));
    }
    el::addInt(*this, kHasSiloData, l.hasSiloData);
  };

  // The type part, then the row end or the short properties (which end
  // with their own row end only for types 1 to 5 that could be read).
  auto finishRow = [&](const LibraryRow& l, int controllingArm) {
    // Types 8, 9 and 10 have no type part here and pass silently. Another unknown type is logged,
    // yet its row is still ended below, so the rows after it stay separate.
    if (hasControllers(l.type)) {
      addControllerPart(l, controllingArm);
    } else if (l.type == 3) {
      addDiskPart(l);
    } else if (l.type != 8 && l.type != 9 && l.type != 10) {
      log.debug("Invalid LibraryTypeId = %d", l.type);
    }
    // The properties call stands first in the condition so that it runs for each type; the type
    // test merely decides whether its row end can be relied on. A type 9 library thus gets its
    // properties and then the row end from here, and a library whose properties failed is ended
    // here too.
    bool rowEnded = false;
    if (info->includeProperties)
      rowEnded = lookupLibraryProperties(domainId, mediaAgentId, static_cast<unsigned long>(l.id),
                                         static_cast<unsigned long>(l.type), false) &&
                 (hasControllers(l.type) || l.type == 3);
    if (!rowEnded) el::addInt(*this, kRowEnd, 1);
  };

  auto addCapabilityBits = [&](unsigned long long bits) {
    // The value is eight bytes long but carries just the low 32 bits, in the machine's byte order,
    // followed by four zero bytes. Bits of 0x100000005 are sent as 5.
    char value[8] = {};
    const uint32_t low = static_cast<uint32_t>(bits);
    std::memcpy(value, &low, 4);
    add(kCapabilityBits, value, sizeof value);
  };

  if (byMediaAgent) {
    // In this branch the opening summary depends on capability mode 0, but the closing one depends
    // on a clean read alone, so a capability request gets just the closing page.
    if (capabilityMode == 0) GetMMSummaryPage(info, kSummaryType, static_cast<unsigned int>(mediaAgentId), 0);
    int previous = 0;
    MMS2GetLibListByDPAndMA libraries(nullptr);
    libraries.setIsolationType(4);
    libraries.setValues(static_cast<int>(mediaAgentId));
    const int read = mm::request::eachRow(libraries, [&](const MMS2GetLibListByDPAndMA_t& r) {
      // Drops a repeated library when its rows follow each other; repeats further apart would
      // pass. The id is stored before the access tests, so a refused library is not tested again
      // on its next row. As the start value is 0, a first row with id 0 is skipped as well.
      if (r.o_LibraryId == previous) return;
      previous = r.o_LibraryId;
      unsigned long long capabilities = 0;
      if (capabilityMode != 0) {
        // The cheap type test comes before the visibility lookup, which is then spared for
        // libraries that are left out anyway.
        if (droppedByType(capabilityMode, capabilitySelector, r.o_LibraryTypeId)) return;
        unsigned long long bits1 = 0;
        unsigned long long bits2 = 0;
        if (visibility.canUserSeeNonRUvNode(user, bits1, bits2, domainId, mm::security::kEntityLibrary,
                                            static_cast<unsigned long>(r.o_LibraryId)) != 1)
          return;
        // The two words from the visibility check are reduced to the bits that matter for this
        // mode and selector. A library with none of them left is dropped, even though the user may
        // see it.
        EvVisibilityCheck::GetCapabilityBitsToLook(capabilityMode, capabilitySelector, bits1, bits2, capabilities);
        if (capabilities == 0) return;
      } else if (visibility.canSeeLibrary(user, static_cast<unsigned long>(r.o_LibraryId)) != 1) {
        // A library the user cannot see is still listed if doMACheck() holds and the user can
        // manage this media agent; the right is looked up just when both earlier tests call for
        // it.
        if (!doMACheck() || !rights.canManageMediaAgent(user, domainId, mediaAgentId)) {
          log.debugLvl(3, "Library [%d] User[%lu]: View Access to library and Manage Rights to media agent [%lu] is "
                          "not available.",
                       r.o_LibraryId, user, mediaAgentId);
          return;
        }
      }
      // The fields are filled by position, so this order must match the declaration of LibraryRow.
      // Many neighbours are ints, and a swapped pair would compile unnoticed. The text fields are
      // bare pointers taken from the row, so they are used within this callback.
      const LibraryRow l{r.o_LibraryId,
                         r.o_AliasName,
                         r.o_LibraryTypeId,
                         r.o_libraryVTLType,
                         r.o_librarySoftState,
                         r.o_libraryEnabled,
                         r.o_libraryBroken,
                         r.o_barcodeReaderPresent,
                         r.o_libraryVendor,
                         r.o_libraryModel,
                         r.o_libraryAttribute,
                         r.o_libraryExtendedAttributes,
                         r.o_driveCount,
                         r.o_emptySlotCount,
                         r.o_libraryMediaTypeId,
                         r.o_freeSpaceOnLib,
                         r.o_capacity,
                         r.o_associatedMediaAgents,
                         r.o_associatedMediaAgentsDisplayName,
                         r.o_PrivateData,
                         r.o_libHasSiloData};
      el::addInt(*this, kLibraryType, l.type);
      el::addIdText(*this, kLibrary, l.id, l.alias);
      el::addIdText(*this, kDriveCountVendor, l.driveCount, l.vendor);
      el::addIdText(*this, kSlotCountModel, 0, l.model);
      el::addInt(*this, kVtlType, l.vtlType);
      el::addInt(*this, kAttribute, l.attribute);
      el::addInt(*this, kExtendedAttributes, l.extendedAttributes);
      el::addInt(*this, kFreeSlots, l.emptySlots);
      if (capabilityMode != 0) addCapabilityBits(capabilities);
      el::addInt(*this, kMediaType, l.mediaType);
      el::addInt64(*this, kFreeSpace, l.freeSpace);
      el::addInt64(*this, kCapacity, l.capacity);
      el::addIdText(*this, kMediaAgent, 0, orEmpty(l.mediaAgents));
      el::addIdText(*this, kMediaAgentDisplayName, 0, orEmpty(l.mediaAgentDisplays));
      finishRow(l, r.o_isControllingArm);
    });
    if (read != mm::db::kNoData) {
      // After a failed read the closing summary page is left out, so it follows a complete list
      // alone.
      log.debug("Error retrieving list of libraries for host %lu, error = %s", mediaAgentId,
                libraries.getErrorStr(read));
    } else {
      GetMMSummaryPage(info, kSummaryType, static_cast<unsigned int>(mediaAgentId), 0);
    }
    return true;
  }

  if (capabilityMode == 0) GetMMSummaryPage(info, kSummaryType, 0, 0);
  // Every type but 10 for a negative type word, else that one type (bit
  // type modulo 32).
  const uint32_t mask = libraryType < 0 ? 0x7FFFFBFFu : 1u << (libraryType % 32);
  MMS2getLibList libraries(nullptr);
  libraries.setIsolationType(4);
  // The negative case has bits 0 to 30 set except bit 10; type 3 gives 1 << 3, or 8. The user goes
  // to the procedure along with the mask, and no visibility check is made per row as in the media
  // agent's list.
  libraries.setValues(who.user, static_cast<int>(mask));
  const int read = mm::request::eachRow(libraries, [&](const MMS2getLibList_t& r) {
    // The mask for a negative type has bit 8 set, so rows of type 8 can arrive and are dropped
    // here.
    if (r.LibraryTypeId == 8) return;
    unsigned long long capabilities = 0;
    if (capabilityMode != 0) {
      if (droppedByType(capabilityMode, capabilitySelector, r.LibraryTypeId)) return;
      // The row brings one capability word, which serves as both inputs where the other list has
      // two from the visibility check.
      const unsigned long long held = static_cast<unsigned long long>(r.Capabilities);
      EvVisibilityCheck::GetCapabilityBitsToLook(capabilityMode, capabilitySelector, held, held, capabilities);
      if (capabilities == 0) return;
    }
    const LibraryRow l{r.LibraryId,
                       r.AliasName,
                       r.LibraryTypeId,
                       r.libraryVTLType,
                       r.librarySoftState,
                       r.libraryEnabled,
                       r.libraryBroken,
                       r.barcodeReaderPresent,
                       r.libraryVendor,
                       r.libraryModel,
                       r.libraryAttribute,
                       r.libraryExtendedAttributes,
                       r.driveCount,
                       r.emptySlotCount,
                       r.libraryMediaTypeId,
                       r.freeSpaceOnLib,
                       r.capacity,
                       r.associatedMediaAgents,
                       r.associatedMediaAgentsDisplayName,
                       r.privateData,
                       r.libHasSiloData};
    el::addInt(*this, kLibraryType, l.type);
    el::addIdText(*this, kLibrary, l.id, l.alias);
    // The capability bits follow the library id here, but the free slots in the media agent's
    // list.
    if (capabilityMode != 0) addCapabilityBits(capabilities);
    el::addIdText(*this, kDriveCountVendor, l.driveCount, l.vendor);
    el::addIdText(*this, kSlotCountModel, 0, l.model);
    el::addInt(*this, kVtlType, l.vtlType);
    el::addInt(*this, kAttribute, l.attribute);
    el::addInt(*this, kExtendedAttributes, l.extendedAttributes);
    el::addInt(*this, kFreeSlots, l.emptySlots);
    el::addInt(*this, kMediaType, l.mediaType);
    el::addInt(*this, kAllLibraries, 1);
    el::addInt64(*this, kFreeSpace, l.freeSpace);
    el::addInt64(*this, kCapacity, l.capacity);
    el::addIdText(*this, kMediaAgent, 0, orEmpty(l.mediaAgents));
    el::addIdText(*this, kMediaAgentDisplayName, 0, orEmpty(l.mediaAgentDisplays));
    el::addTextPieces(*this, kDescription, orEmpty(r.description));
    // The 0 for the controlling arm is a filler: addControllerPart sends that element in the media
    // agent's list alone.
    finishRow(l, 0);
  });
  if (read != mm::db::kNoData) log.debug("Error retrieving list of libraries, error = %s", libraries.getErrorStr(read));
  return true;
}
