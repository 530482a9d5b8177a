// Media lists of media movement: the media a policy's rule selects (1125,
// built as MediaInfoForGUI records, the sides of a medium merged into one)
// and the media in a container or at an export location (1130, for a user
// who may manage the container or location).
#include <string>
#include <vector>

#include "Db/Proc/MMS2GetMediaListInContainer.h"
#include "Db/Proc/MMS2GetTmMediaForPolicyRuleSP.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mm/MediaInfoForGUI.h"
#include "platform/security/EvSecurityCheck.h"

using namespace mm::movementviews;

namespace {

using RuleMediaRow = MMS2GetTmMediaForPolicyRuleSP_t;

// Media flags of a record, by the row that started it.
constexpr long long kInMediaGroup = 0x1;
// These bits and those of volumeBit share one word, so a new flag must avoid both sets. The
// highest in use is 0x1000000, which is why the later cast of Attributes to int32 loses nothing.
constexpr long long kOutsideLibrary = 0x2;
constexpr long long kFurtherSide = 0x10;
constexpr long long kStatusBad = 0x20;
constexpr long long kStatusDeprecated = 0x40;
constexpr long long kCleaning = 0x200;
constexpr long long kStatusBit1 = 0x20000;
constexpr long long kWrittenElsewhere = 0x40000;
constexpr long long kStatusBit2 = 0x100000;
constexpr long long kAged = 0x800000;
constexpr long long kAttribute24 = 0x1000000;

// The volume bits of a side: of the first row, and of a further row.
long long volumeBit(int volumeFlags, bool further) {
  // Compares the whole value rather than testing bits: 3 and 7 have results of their own, while 5,
  // 6 or 0 add no bit. The first and further results never overlap, so both can sit in one record.
  // A first side with 1 and a further side with 3 give 0x80 | 0x10000 = 0x10080.
  switch (volumeFlags) {
    case 1: return further ? 0x2000 : 0x80;
    case 2: return further ? 0x4000 : 0x100;
    case 4: return further ? 0x8000 : 0x800;
    case 3: return further ? 0x10000 : 0x1000;
    case 7: return further ? 0x400000 : 0x200000;
    default: return 0;
  }
}

template <size_t N>
void copyInto(char (&field)[N], std::string_view text) {
  // N is deduced from the array itself, so the limit follows the field's size if the record
  // changes; a plain pointer would not compile here.
  mm::log::copyTextCut(std::string(text), field, N);
}

// A name, or the "not available" text when its id is 0.
template <size_t N>
void nameOrNotAvailable(char (&field)[N], int id, const char* name, unsigned long locale) {
  // The id alone decides. With id 0 the name is not read, even if the row has one.
  if (id == 0)
    EvGetLocText(kMsgNotAvailable, field, N, locale);
  else
    copyInto(field, name);
}

// Builds a record from one row, with the side count at 1. Further rows of the same medium are
// merged in by getMediaListForPolicyRule, which changes only the side count, the second volume id
// and the attributes; everything else stays as this row gave it.
MediaInfoForGUI firstSide(const RuleMediaRow& r, unsigned long locale) {
  MediaInfoForGUI m;
  m.MediaId = r.o_MediaId;
  copyInto(m.BarCode, r.o_BarCode);
  copyInto(m.UniqueId, r.o_UniqueId);
  m.LocationType = r.o_MediaLocation;
  switch (r.o_MediaLocation) {
    case 1: copyInto(m.LocationName, r.o_slotName); break;
    case 2: copyInto(m.LocationName, r.o_driveAliasName); break;
    case 3: copyInto(m.LocationName, r.o_ExportLocation); break;
    default: EvGetLocText(kMsgUnknownLocation, m.LocationName, sizeof m.LocationName, locale);
  }
  m.SideCount = 1;
  m.VolumeIdSide1 = r.o_VolumeId;
  // At most one of the two ids is taken from the row; -1 marks the one that does not apply, since
  // 0 is what the location element uses for places without an id.
  m.SlotId = r.o_MediaLocation == 1 ? r.o_slotId : -1;
  m.DriveId = r.o_MediaLocation == 2 ? r.o_driveId : -1;
  m.LibraryId = r.o_libraryId;
  nameOrNotAvailable(m.LibraryName, r.o_libraryId, r.o_libraryAliasName, locale);
  copyInto(m.DueBackText, dueBackText(r.o_DueBackTimeInt, locale));
  m.StoragePolicyId = r.o_ArchGroupId;
  nameOrNotAvailable(m.StoragePolicyName, r.o_ArchGroupId, r.o_ArchGroupName, locale);
  m.StoragePolicyCopyId = r.o_ArchGroupCopyId;
  nameOrNotAvailable(m.StoragePolicyCopyName, r.o_ArchGroupCopyId, r.o_ArchGroupCopyName, locale);

  long long flags = volumeBit(r.o_VolumeFlags, false);
  if (r.o_IsInMediaGroup > 0) flags |= kInMediaGroup;
  if (r.o_MediaLocation == 3) flags |= kOutsideLibrary;
  // o_MediaFlags is compared as a plain value, so bad and deprecated exclude each other, whereas
  // o_MediaStatus below is tested bit by bit and can set several flags at once.
  if (r.o_MediaFlags == 2) flags |= kStatusBad;
  if (r.o_MediaFlags == 3) flags |= kStatusDeprecated;
  if (r.o_IsCleaningMedia == 1) flags |= kCleaning;
  if (r.o_MediaStatus & 0x1) flags |= kStatusBit1;
  // Both library ids must be above 0 before they are compared, so a medium with no known last
  // writer or no current library is not flagged by a mere mismatch. Last write 5 and library 7 set
  // the flag; last write 0 and library 7 do not, unless status bit 0x4 is set.
  if ((r.o_lastWriteLibraryId > 0 && r.o_libraryId > 0 && r.o_lastWriteLibraryId != r.o_libraryId) ||
      (r.o_MediaStatus & 0x4))
    flags |= kWrittenElsewhere;
  if (r.o_MediaStatus & 0x2) flags |= kStatusBit2;
  if (r.o_IsAged > 0) flags |= kAged;
  if (r.o_mediaAttributes & 0x1000000) flags |= kAttribute24;
  m.Attributes = flags;
  return m;
}

struct LocaleContext {
  unsigned long locale;
};

const RowElement<MediaInfoForGUI, LocaleContext> kRuleMediumRow[] = {
    {kMedium, [](const auto& m, const auto&) -> Payload { return idName(m.MediaId, m.BarCode); }},
    {kUniqueId, [](const auto& m, const auto&) -> Payload { return std::string(m.UniqueId); }},
    {kMediaLocation, [](const auto& m, const auto&) -> Payload {
       // Picks the id by the same location type that firstSide used to fill it, so the -1
       // placeholders are not sent. An export or unknown location sends 0 and is told apart by its
       // type and name.
       const int value = m.LocationType == 1 ? m.SlotId : m.LocationType == 2 ? m.DriveId : 0;
       return location(m.LocationType, static_cast<uint32_t>(value), m.LocationName);
     }},
    {kLibrary, [](const auto& m, const auto&) -> Payload { return idName(m.LibraryId, m.LibraryName); }},
    {kStoragePolicyAndCopy, [](const auto& m, const auto&) -> Payload {
       return std::string(m.StoragePolicyName) + "/" + m.StoragePolicyCopyName;
     }},
    {kMediaFlags, [](const auto& m, const auto&) -> Payload { return int32Of(static_cast<int32_t>(m.Attributes)); }},
    {kSide, [](const auto&, const auto& c) -> Payload {
       return int32Of(1).append(boundedText(kMsgUnknownLocation, c.locale, 4100));
     }},
    {kDueBack, [](const auto& m, const auto&) -> Payload { return std::string(m.DueBackText); }},
    {kRowEnd, [](const auto&, const auto&) -> Payload { return int32Of(0); }},
};

using ContainerMediaRow = MMS2GetMediaListInContainer_t;

// The flags come from an object built for the medium's id, not from the row, so a list of 200 rows
// builds 200 of these objects.
int mediaAttribute(int mediaId) {
  KVMMmedInfo medium(mediaId, 1);
  return medium.getAttribute();
}

// Works on the raw rows without merging sides: two rows for one medium give two sets of elements,
// each with its own side number and volume status. The location goes out as type 0 and id 0, with
// only the export location's name.
const RowElement<ContainerMediaRow, LocaleContext> kContainerMediumRow[] = {
    {kUniqueId, [](const auto& r, const auto&) -> Payload { return std::string(r.o_UniqueId); }},
    {kMedium, [](const auto& r, const auto&) -> Payload { return idName(r.o_MediaId, r.o_BarCode); }},
    {kLibrary, [](const auto& r, const auto&) -> Payload { return idName(r.o_LibraryId, r.o_LibAliasName); }},
    {kMediaFlags, [](const auto& r, const auto&) -> Payload { return int32Of(mediaAttribute(r.o_MediaId)); }},
    {kMediaLocation, [](const auto& r, const auto&) -> Payload { return location(0, 0, r.o_ExportLocName); }},
    {kSide, [](const auto& r, const auto& c) -> Payload {
       return int32Of(r.o_MediaSideNum)
           .append(KVMMDBbase::getVolumeStatusString(static_cast<VolumeFlags>(r.o_VolumeFlag),
                                                     static_cast<int>(c.locale)));
     }},
    {kDueBack, [](const auto& r, const auto& c) -> Payload { return dueBackText(r.o_DueBackDateInt, c.locale); }},
    {kInLibrary, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_MediaLocation == 3 ? 0 : 1); }},
    {kRowEnd, [](const auto&, const auto&) -> Payload { return int32Of(0); }},
};

}  // namespace

// Appends to the caller's vector without clearing it. The result is true even after a database
// error, which is only logged, and records built before the error stay in the vector.
bool EvMediaMgr::getMediaListForPolicyRule(unsigned long word1, unsigned long policyId, unsigned long word3,
                                           std::vector<MediaInfoForGUI>& media) {
  EvDebug log("EvMediaMgr::getMediaListForPolicyRule");
  const mm::request::Identity who = identity();
  MMS2GetTmMediaForPolicyRuleSP rows(nullptr);
  rows.setValues(static_cast<int>(word1), static_cast<int>(policyId), static_cast<int>(word3), who.user);
  rows.setIsolationType(4);
  int built = 0;
  const int code = mm::request::eachRow(rows, [&](const RuleMediaRow& row) {
    if (row.o_MediaId == 0) return;
    // Only neighbouring rows merge, so the rows of a medium must arrive together: ids 12, 12, 15
    // give two records, but 12, 15, 12 give three. Testing built first keeps back() off an empty
    // vector and keeps a row from merging into a record the caller already had.
    if (built > 0 && media.back().MediaId == row.o_MediaId) {
      MediaInfoForGUI& medium = media.back();
      ++medium.SideCount;
      medium.VolumeIdSide2 = row.o_VolumeId;
      medium.Attributes |= kFurtherSide | volumeBit(row.o_VolumeFlags, true);
      return;
    }
    media.push_back(firstSide(row, who.locale));
    ++built;
  });
  log.debugLvl(3, "Get Media for Policy %lu, numMedia = %d", policyId, built);
  // kNoData is the normal end of the rows, also for an empty list; any other code is an error.
  if (code != mm::db::kNoData)
    log.error("Error retrieving the list of Media for Policy %lu, error = %s", policyId, rows.getErrorStr(code));
  return true;
}

bool EvMediaMgr::lookupTmMediaForPolicyRule(unsigned long word1, unsigned long policyId, unsigned long word3) {
  // The whole list is collected before anything is added to the reply, because a later row can
  // still change the last record's attributes.
  std::vector<MediaInfoForGUI> media;
  getMediaListForPolicyRule(word1, policyId, word3, media);
  const LocaleContext context{identity().locale};
  for (const MediaInfoForGUI& medium : media) addRowElements(*this, kRuleMediumRow, medium, context);
  return true;
}

bool EvMediaMgr::onMsgGetMediaForContainer(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaForContainer", kMediaForContainerReply,
                                   {2, 3}, [&] {
    EvDebug log("EvMediaMgr::onMsgGetMediaForContainer");
    const mm::request::Identity who = identity();
    const unsigned long containerId = info->parameterWord(2);
    const unsigned long locationId = info->parameterWord(3);
    bool allowed = false;
    std::string refusal;
    {
      // The check object lives only in this block and is gone before the lookup starts, so the
      // verdict and its text are copied out. A nonzero container id decides which check runs; the
      // location is checked only when the container id is 0.
      EvSecurityCheck check(who.sequence);
      const mm::request::Refusal refused =
          containerId != 0 ? containerRefusal(check, who, kLocalDomain, static_cast<long>(containerId))
                           : exportLocationRefusal(check, who, kLocalDomain, static_cast<long>(locationId));
      allowed = !refused;
      refusal = refused.text();
    }
    if (allowed) {
      // Passes on only the id that was checked. With container 7 and location 9 in the request,
      // only container 7 was checked, so the lookup gets 7 and 0.
      lookupMediaForContainer(info->parameterWord(1), containerId, containerId != 0 ? 0 : locationId);
    } else if (containerId != 0) {
      log.debug("Container [%d]: %s", static_cast<int>(containerId), refusal.c_str());
    } else {
      log.debug("Location [%d]: %s", static_cast<int>(locationId), refusal.c_str());
    }
    return true;
  });
}

// Makes no rights check of its own, so callers must do that first, as onMsgGetMediaForContainer
// does. The first parameter is ignored.
bool EvMediaMgr::lookupMediaForContainer(unsigned long, unsigned long containerId, unsigned long locationId) {
  EvDebug log("EvMediaMgr::lookupMediaForContainer");
  MMS2GetMediaListInContainer rows(nullptr);
  rows.setValues(static_cast<int>(containerId), static_cast<int>(locationId));
  rows.setIsolationType(4);
  const LocaleContext context{identity().locale};
  // Elements are added as each row is read, so rows read before an error remain added.
  const int code = mm::request::eachRow(
      rows, [&](const ContainerMediaRow& row) { addRowElements(*this, kContainerMediumRow, row, context); });
  if (code != mm::db::kNoData)
    log.error("Error retrieving the list of media in container %lu, error = %s", containerId, rows.getErrorStr(code));
  return true;
}
