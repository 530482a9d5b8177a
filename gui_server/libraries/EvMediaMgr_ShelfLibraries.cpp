// The shelf libraries: library rows of type 8 into which media are entered
// by barcode, which media movement treats as locations.  The list (reply
// 1139, opened by the summary page) and the properties (reply 1140) of the
// shelf libraries share one row writer, lookupShelfLibraries; the control
// request (install, uninstall, change, create media, none of them audited)
// is in _control.cpp.
//
// Rights: the lists read; a row is sent only for a library the user may see
// (the procedure gives every shelf library).
#include <optional>
#include <string>

#include "Db/Proc/MMS2GetShelfLibList.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestRecord.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/security/EvVisibilityCheck.h"

MM_HOST_CALL_AREA(ShelfLibraries) {
  MM_HOST_CALL(table, onMsgGetShelfLibraries, Reads);
  MM_HOST_CALL(table, onMsgGetShelfLibraryProperties, Reads);
  MM_HOST_CALL(table, onMsgShelfLibraryControl, Writes);
}

namespace el = mm::request::elements;

namespace {

const char kListTag[] = "EvMediaMgr::onMsgGetShelfLibraries";
const char kPropertiesTag[] = "EvMediaMgr::onMsgGetShelfLibraryProperties";
const char kLookupTag[] = "EvMediaMgr::lookupShelfLibraries";

constexpr unsigned long kListReply = 1139;
constexpr unsigned long kPropertiesReply = 1140;

enum Element : unsigned long {
  kRowEnd = 2052,
  kDescription = 8154,
  kShelfLibrary = 8180,
  kLibraryLocation = 8185,
};

// Location flags of a shelf library: a library (1) and a shelf (0x20).
constexpr int kShelfLocationFlags = 0x21;

}  // namespace

bool EvMediaMgr::onMsgGetShelfLibraries(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kListTag, kListReply, {}, [&] {
    GetMMSummaryPage(info, kListReply, info->parameterWord(1), 0);
    return lookupShelfLibraries(info->parameterWord(1), 0, false);
  });
}

bool EvMediaMgr::onMsgGetShelfLibraryProperties(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kPropertiesTag, kPropertiesReply, {2}, [&] {
    return lookupShelfLibraries(info->parameterWord(1), info->parameterWord(2), false);
  });
}

bool EvMediaMgr::lookupShelfLibraries(unsigned long, unsigned long shelfIdValue, bool asLocations) {
  const std::optional<int> shelfId = mm::request::unsignedToId32(shelfIdValue);
  if (!shelfId) return true;
  const mm::request::Identity who = identity();
  EvVisibilityCheck visibility(who.sequence);
  MMS2GetShelfLibList shelves(nullptr);
  shelves.setIsolationType(4);
  shelves.setValues(who.user, *shelfId);
  const int read = mm::request::eachRow(shelves, [&](const MMS2GetShelfLibList_t& row) {
    if (visibility.canSeeLibrary(static_cast<unsigned long>(who.user), static_cast<unsigned long>(row.o_LibraryId)) !=
        1)
      return;
    if (asLocations) {
      el::addTwoIdsText(*this, kLibraryLocation, row.o_LibraryId, kShelfLocationFlags, row.o_AliasName);
    } else {
      mm::request::FixedRecord record(kShelfLibraryRecordSize);
      record.putInt32(0, row.o_LibraryId);
      record.putInt32(4, row.o_LibraryTypeId);
      record.putInt32(8, row.o_libraryEnabled);
      record.putInt32(12, row.o_libraryBroken);
      record.putInt32(16, row.o_libraryAttribute);
      record.putInt32(20, row.o_librarySoftState);
      record.putInt32(24, row.o_libraryInstallTime);
      record.putInt32(28, row.o_libraryTotalNumMedia);
      record.putText(32, 256, row.o_AliasName);
      add(kShelfLibrary, record.data(), record.size());
    }
    el::addTextPieces(*this, kDescription, row.o_libraryDescription != nullptr ? row.o_libraryDescription : "");
    el::addInt(*this, kRowEnd, 1);
  });
  if (read != mm::db::kNoData)
    EvDebug().Debug(kLookupTag, "Error retrieving the shelf libraries: %s", shelves.getErrorStr(read));
  return true;
}
