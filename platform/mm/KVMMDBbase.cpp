// KVMMDBbase: the parameter text ids, found by key in the string catalogue;
// media type ids by name.
#include "platform/mm/KVMMDBbase.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Db/Tbl/MMDriveType.h"
#include "Db/Tbl/MMMediaType.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/ReasonTexts.h"
#include "platform/log/catalogue/MessageCatalogue.h"

namespace {

// Turns media manager ids and codes into texts, and some names into ids. Parameter names are
// looked up by key in an index of the string catalogue, most reason and phase codes go to
// reasonText with the set they belong to, and type and format names are read from their tables.
// The index is the only state the look-ups here share; it is built on first use and not changed
// afterwards.
constexpr char kParameterPrefix[] = "MMS2_CONFIG_";
constexpr char kTextPrefix[] = "MMS2_CONFIG_STRING_";

// The message id of the string catalogue entry whose key is KEY; 0 when
// there is none.  The keys are indexed once (a parameter list asks two keys
// per parameter); the first entry of a key that repeats wins.
int stringIdOfKey(std::string_view key) {
  // Initialising a local static is thread-safe, so the first callers may race here. The map holds
  // views, not copies, so the catalogue's key texts must live as long as the program.
  static const std::unordered_map<std::string_view, int> kIds = [] {
    std::unordered_map<std::string_view, int> ids;
    // Index 0 is left out and the last index is included. Entries without a key are skipped below,
    // and emplace leaves an existing key alone, which is what makes the first one win.
    for (unsigned n = 1; n <= mm::text::kStringCatalogueLast; ++n) {
      const MmCatalogueEntry& entry = MmStrings_KeyList[n];
      if (entry.text != nullptr)
        ids.emplace(entry.text, static_cast<int>(mm::text::kStringMessageIdBase | static_cast<unsigned>(entry.number)));
    }
    return ids;
  }();
  const auto it = kIds.find(key);
  return it == kIds.end() ? 0 : it->second;
}

}  // namespace

// For "MMS2_CONFIG_ABC" the keys are "MMS2_CONFIG_STRING_ABC_PROPNAME" and
// "MMS2_CONFIG_STRING_ABC_DETAILS". Returns 0 when both are found, else 1.
int KVMMDBbase::getConfigPropertyNameAndDescriptionEvEventCodes(const char* name, int& nameTextId,
                                                                int& descriptionTextId) {
  const size_t prefix = sizeof kParameterPrefix - 1;
  // A null name, another prefix, or the bare prefix with nothing after it is turned down before
  // any key is built.
  if (name == nullptr || std::strncmp(name, kParameterPrefix, prefix) != 0 || name[prefix] == '\0') return 1;
  // The two keys are built in one buffer (a parameter list asks them for
  // every parameter): the text prefix, the name's rest, then each suffix.
  constexpr std::string_view kNameSuffix = "_PROPNAME";
  constexpr std::string_view kDetailsSuffix = "_DETAILS";
  const std::string_view rest(name + prefix);
  std::string key;
  // Room for the longer suffix, 9 characters against 8, so the second key fits without another
  // allocation.
  key.reserve(sizeof kTextPrefix - 1 + rest.size() + kNameSuffix.size());
  key.append(kTextPrefix).append(rest);
  const size_t stem = key.size();
  key.append(kNameSuffix);
  const int nameId = stringIdOfKey(key);
  // Cuts the first suffix off again and keeps the common stem.
  key.resize(stem);
  key.append(kDetailsSuffix);
  const int descriptionId = stringIdOfKey(key);
  // Both ids must exist before either output is written, so a caller never gets half a pair.
  if (nameId == 0 || descriptionId == 0) return 1;
  nameTextId = nameId;
  descriptionTextId = descriptionId;
  return 0;
}

// Returns 0 both for an unknown name and for a failed read; only the failed read is logged.
int KVMMDBbase::convertMedTypeString(const char* name) {
  MMMediaType types(nullptr);
  int code = types.setWhere("MediaTypeName = '%s'", name != nullptr ? name : "");
  if (code == mm::db::kOk) code = getOneRow(&types, false, -1, 0);
  if (code == mm::db::kOk) return types.getDataPtr()->MediaTypeId;
  if (code != mm::db::kNoData)
    EvDebug().Error("KVMMDBbase::convertMedTypeString", "media type [%s]: %s", name != nullptr ? name : "",
                    types.getErrorStr(code));
  return 0;
}

// An empty string stands for an unknown id as well as a failed read, and the log tells them apart.
std::string KVMMDBbase::getMediaTypeString(int mediaTypeId) {
  MMMediaType types(nullptr);
  int code = types.setWhere("MediaTypeId = %d", mediaTypeId);
  if (code == mm::db::kOk) code = getOneRow(&types, false, -1, 0);
  if (code == mm::db::kOk) return types.getDataPtr()->MediaTypeName;
  if (code != mm::db::kNoData)
    EvDebug().Error("KVMMDBbase::getMediaTypeString", "media type [%d]: %s", mediaTypeId, types.getErrorStr(code));
  return "";
}

// Each text look-up: the code's text of its set, "" for none; returns 0.
int KVMMDBbase::getLibraryStatusReasonString(int reason, std::string& text, int& messageId, int locale) {
  text = mm::log::reasonText(mm::log::ReasonSet::LibraryStatus, reason, locale, messageId);
  return 0;
}

int KVMMDBbase::getMountPathOfflineString(MountPathOfflineReason reason, std::string& text, int& messageId,
                                          int locale) {
  // Unlike its neighbours, this look-up passes on the callee's return value instead of a fixed 0.
  return GetMountPathOfflineString(reason, text, messageId, locale);
}

int KVMMDBbase::getMediaAgentOfflineString(HostOfflineReasons reason, std::string& text, int& messageId, int locale) {
  text = mm::log::reasonText(mm::log::ReasonSet::MediaAgentOffline, reason, locale, messageId);
  return 0;
}

int KVMMDBbase::getIndexCacheOfflineString(int reason, std::string& text, int locale) {
  // Needed only for the call to reasonText; this look-up has no parameter to hand the message id
  // back.
  int messageId = 0;
  text = mm::log::reasonText(mm::log::ReasonSet::IndexCacheOffline, reason, locale, messageId);
  return 0;
}

int KVMMDBbase::getIndexAccessPathOfflineString(int reason, std::string& text, int locale) {
  int messageId = 0;
  text = mm::log::reasonText(mm::log::ReasonSet::IndexAccessPathOffline, reason, locale, messageId);
  return 0;
}

int KVMMDBbase::getDriveOperationPhaseString(int phase, std::string& text, int locale) {
  int messageId = 0;
  text = mm::log::reasonText(mm::log::ReasonSet::DriveOperationPhase, phase, locale, messageId);
  return 0;
}

int KVMMDBbase::getDriveOfflineString(int reason, std::string& text, int& messageId, int locale) {
  text = mm::log::reasonText(mm::log::ReasonSet::DriveOffline, reason, locale, messageId);
  return 0;
}

std::string KVMMDBbase::getVolumeStatusString(VolumeFlags code, int locale) {
  int messageId = 0;
  return mm::log::reasonText(mm::log::ReasonSet::VolumeStatus, code, locale, messageId);
}

std::string KVMMDBbase::getMediaFlagString(int flags, int locale) {
  // "Good" and "Bad" are the library's own texts; deprecated media share the
  // catalogue's status text with the status reason of the same name.
  constexpr unsigned long kGood = 0x230005ff;
  constexpr unsigned long kBad = 0x23000600;
  constexpr int kDeprecatedReason = 6;
  const unsigned long loc = static_cast<unsigned long>(locale);
  // The argument is compared as a whole value, not bit by bit: 3 selects the deprecated text and
  // is not 1 and 2 together. Other values give an empty text.
  switch (flags) {
    case 1: return mm::log::locText(kGood, loc, mm::log::EventArguments{});
    case 2: return mm::log::locText(kBad, loc, mm::log::EventArguments{});
    case 3: {
      int messageId = 0;
      return mm::log::reasonText(mm::log::ReasonSet::MediaStatusReason, kDeprecatedReason, locale, messageId);
    }
    default: return "";
  }
}

int KVMMDBbase::getMediaExportString(int phase, std::string& text, int locale) {
  int messageId = 0;
  text = mm::log::reasonText(mm::log::ReasonSet::ExportPhase, phase, locale, messageId);
  return 0;
}

int KVMMDBbase::getMediaStatusStringFromGUIAttributes(long long attributes, std::string& text, int locale) {
  // The string catalogue's media status entries (MM_STRING_MEDIA_STATUS_*).
  struct Status {
    long long bit;
    unsigned long entry;
  };
  // The order is the priority, since the first bit found decides. For 0x1080 the 0x80 entry comes
  // before 0x1000, so the text is 880 (ACTIVE). The two BAD bits rank differently: 0xA0 gives 883,
  // but 0x880 gives 880, because 0x800 stands after 0x80. Moving a row changes what users see.
  static constexpr Status kOrder[] = {
      {0x20, 883},       // BAD
      {0x40, 37},        // DEPRECATED
      {0x200, 884},      // BAD_CLEANING: a cleaning medium
      {0x80, 880},       // ACTIVE
      {0x100, 887},      // FULL
      {0x1000, 881},     // AGED
      {0x800, 883},      // BAD
      {0x200000, 882},   // APPENDABLE
  };
  // Stays in place when none of the listed bits is set, so attributes of 0 give this text.
  constexpr unsigned long kSpare = 889;
  unsigned long entry = kSpare;
  for (const Status& s : kOrder) {
    if ((attributes & s.bit) != 0) {
      entry = s.entry;
      break;
    }
  }
  text = mm::log::locText(mm::text::kStringMessageIdBase | entry, static_cast<unsigned long>(locale),
                          mm::log::EventArguments{});
  return 0;
}

int KVMMDBbase::getMediaStatusReasonString(int reason, std::string& text, int& messageId, int locale) {
  text = mm::log::reasonText(mm::log::ReasonSet::MediaStatusReason, reason, locale, messageId);
  return 0;
}

// The two unnamed numbers are accepted but do not affect the text.
int KVMMDBbase::getVolumeFullReasonString(int reason, std::string& text, long long, long long, int locale) {
  int messageId = 0;
  text = mm::log::reasonText(mm::log::ReasonSet::VolumeFullReason, reason, locale, messageId);
  return 0;
}

std::string KVMMDBbase::getRecordingFormatString(int recordingFormatId) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT RecordingFormatName FROM MMRecordingFormats WHERE RecordingFormatId = ?1",
                                 {int64_t{recordingFormatId}});
  // Only a failed statement is logged; a format id without a row gives an empty text silently.
  if (!r.ok()) {
    EvDebug().Error("KVMMDBbase::getRecordingFormatString", "recording format [%d]: %s", recordingFormatId,
                    r.error.c_str());
    return "";
  }
  return r.rows.empty() ? "" : mm::db::asText(r.rows[0][0]);
}

// As with media types, an unknown id gives an empty text without a log line, and a failed read
// gives the same text with one.
std::string KVMMDBbase::getDriveTypeString(int driveTypeId) {
  MMDriveType types(nullptr);
  int code = types.setWhere("DriveTypeId = %d", driveTypeId);
  if (code == mm::db::kOk) code = getOneRow(&types, false, -1, 0);
  if (code == mm::db::kOk) return types.getDataPtr()->DriveTypeName;
  if (code != mm::db::kNoData)
    EvDebug().Error("KVMMDBbase::getDriveTypeString", "drive type [%d]: %s", driveTypeId, types.getErrorStr(code));
  return "";
}

int KVMMDBbase::getDrivePoolString(int type, std::string& text, int locale) {
  // The string catalogue's drive pool type texts follow each other from the
  // invalid type's (entry 86) in type order.
  constexpr unsigned long kInvalidType = 0x40000056;
  constexpr int kLastType = 5;
  // Type 3 gives 0x40000059, entry 89; 0, 6 or a negative type falls back to entry 86. The range
  // check keeps the sum from reaching unrelated entries, so a new type needs the next catalogue
  // entry as well as a higher kLastType.
  const unsigned long id = type >= 1 && type <= kLastType ? kInvalidType + static_cast<unsigned long>(type) : kInvalidType;
  text = mm::log::locText(id, static_cast<unsigned long>(locale), mm::log::EventArguments{});
  return 0;
}
