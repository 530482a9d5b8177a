// Library views of the media groups area: the children of a library (its
// media, master drive pools and media groups through the lookups of the
// areas that own them), the storage policies whose copies use a library,
// and the conversions between a slot's number and its name.
//
// The children view adds no element of its own: every child lookup runs
// whatever the one before it answered.  The storage policy list shows only
// a library the requesting user may see.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/media/EvMediaMgr_MediaGroups.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/external/EvExternal.h"
#include "platform/mm/KVMMDBInfoForRpt.h"
#include "platform/security/EvVisibilityCheck.h"

using namespace mm::mediagroups;
namespace el = mm::request::elements;

namespace {

const char kChildrenTag[] = "EvMediaMgr::onMsgGetLibraryChildren";
const char kPoliciesTag[] = "EvMediaMgr::onMsgGetAGCListByLibId";

// Children kinds of the request's fourth word.
constexpr unsigned long kPoolsAndGroups = 2;
constexpr unsigned long kMediaOnly = 3;
constexpr unsigned long kGroupsOnly = 4;

// The slot names: "slot " and the number; the part after the first five
// characters is read into a buffer of this size, the name written into one.
constexpr size_t kSlotNameSize = 255;
constexpr size_t kSlotPrefixLength = 5;
constexpr size_t kSlotNumberDigits = 7;

}  // namespace

bool EvMediaMgr::onMsgGetLibraryChildren(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kChildrenTag, kLibraryChildrenReply, {3}, [&] {
    const unsigned long kind = info->parameterWord(4);
    GetMMSummaryPage(info, kLibraryChildrenReply, info->parameterWord(3), kind == kPoolsAndGroups ? 0 : 1);
    return lookupLibraryChildren(info, info->parameterWord(1), info->parameterWord(2), info->parameterWord(3), kind);
  });
}

bool EvMediaMgr::lookupLibraryChildren(MessageInfo* info, unsigned long domainId, unsigned long word1,
                                       unsigned long libraryId, unsigned long kind) {
  bool any = false;
  // Every child lookup runs; the view is answered when one of them was.
  auto run = [&any](bool result) { any = result || any; };
  auto groups = [&] {
    run(lookupSpareMediaGroups(info, domainId, word1, libraryId));
    run(lookupUnidentifieds(info, domainId, word1, libraryId));
    run(lookupCleaningGroup(info, domainId, word1, libraryId));
    run(lookupDeprecatedGroup(info, domainId, word1, libraryId));
    run(lookupAgedGroupForLibrary(info, domainId, word1, libraryId));
    run(lookupForeignGroups(info, domainId, word1, libraryId));
    run(lookupCatalogGroups(info, domainId, word1, libraryId));
  };
  switch (kind) {
    case kMediaOnly:
      run(lookupMedia(info, kMediaInLibrary, domainId, word1, libraryId, 0));
      break;
    case kPoolsAndGroups:
      run(lookupMasterDrivePools(info, domainId, 0, libraryId));
      groups();
      break;
    case kGroupsOnly:
      groups();
      break;
    default:
      run(lookupMedia(info, kMediaInLibrary, domainId, word1, libraryId, 0));
      run(lookupMedia(info, kExportedMedia, domainId, word1, libraryId, 0));
      break;
  }
  return any;
}

bool EvMediaMgr::onMsgGetAGCListByLibId(MessageInfo* info) {
  mm::request::Responder responder(*this, kPoliciesTag);
  const mm::request::Identity& who = responder.identity();
  mm::request::ElementWalk walk(*info);
  bool named = false;
  unsigned long libraryId = 0;
  // Only the first library element is served: the walk ends with it.
  while (walk.next()) {
    if (walk.type() != kLibrary) {
      responder.log().debugLvl(1, "Unknown type [%d]", walk.type());
      continue;
    }
    libraryId = static_cast<unsigned int>(walk.element().word(0));
    named = true;
    break;
  }
  if (!named) {
    if (walk.cutShort()) {
      responder.answerPlain(false, responder.text(mm::request::kMsgWalkCutShort));
      return false;
    }
    return responder.failLogged("The request names no library: nothing is answered");
  }

  EvVisibilityCheck visibility(who.sequence);
  if (visibility.canSeeLibrary(static_cast<unsigned long>(who.user), libraryId) != 1) {
    responder.log().error("User [%d] may not see library [%lu]", who.user, libraryId);
    begin(kStoragePoliciesReply, who.sequence, &info->connection, true);
    end(0);
    return false;
  }

  std::list<int> policies;
  std::list<int> copies;
  KVMMDBInfoForRpt report;
  if (!report.getArchGrpNCopyListByLibId(static_cast<int>(libraryId), policies, copies)) {
    responder.log().error("The storage policies of library [%lu] could not be read: %s", libraryId,
                          report.getErrorText());
    responder.answerPlain(false, responder.text(kMsgStoragePoliciesNotRead));
    return false;
  }
  begin(kStoragePoliciesReply, who.sequence, &info->connection, true);
  EvExternal names(0);
  auto policy = policies.begin();
  for (auto copy = copies.begin(); copy != copies.end(); ++copy, ++policy) {
    char name[EvExternal::kPolicyNameSize];
    names.getArchiveGroupName(*policy, name, nullptr, nullptr);
    el::addIdText(*this, kStoragePolicy, *policy, name);
    names.getArchGroupCopyName(*copy, name, nullptr, nullptr);
    el::addIdText(*this, kCopy, *copy, name);
    el::addInt(*this, kRowEnd, 1);
  }
  end(0);
  return true;
}

int EvMediaMgr::getSlotNumberFromSlotName(char* name) {
  if (name == nullptr || strnlen(name, kSlotPrefixLength + 1) <= kSlotPrefixLength) return 0;
  char number[kSlotNameSize] = {};
  std::strncpy(number, name + kSlotPrefixLength, kSlotNameSize - 1);
  // A number past the range of an int reads as the nearest end of it.
  const long value = std::strtol(number, nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

char* EvMediaMgr::getSlotNameFromSlotNumber(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", number);
  digits[kSlotNumberDigits] = '\0';
  char* name = new char[kSlotNameSize]();
  std::snprintf(name, kSlotNameSize, "slot %s", digits);
  return name;
}
