// The media movement views area: the lookups of media movement actions,
// history, policies, rules, export locations, containers and customer
// identifiers, and the action and history commands, all called by the host
// by name.  This file registers them, holds the thin get handlers (begin,
// fill, end) and the helpers the area's files share: payload forms,
// location flags and names, the history window and the library type.
//
// Rights: the get handlers leave out the rows of policies, containers and
// locations the user may not manage (canManageHaulMarkPolicy, ...Container,
// ...Location on the local Domion); the customer identifiers need
// canSeeAll.  The two commands are the area's only writers: each asks
// canManageHaulMarkPolicy on the policy of every unit it commands before
// the engine is called for it, and a media command the media movement
// right on the library of each medium it names.  No handler here opens a
// transaction.
//
// Ids the request names in its parameter words are refused, with a plain
// failure reply and nothing read, when they do not fit a 32-bit id; the
// words passed on unread (summary page, procedure passthrough) are not.
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"

#include <cstring>

#include "Db/Tbl/MMConfigs.h"
#include "Db/Tbl/MMExportLocation.h"
#include "Db/Tbl/MMLibrary.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvGetLocText.h"
#include "platform/sys/WallClock.h"
#include "platform/text/KvTime.h"

MM_HOST_CALL_AREA(MediaMovementViews) {
  MM_HOST_CALL(table, onMsgGetMovementActions, Reads);
  MM_HOST_CALL(table, onMsgGetMovementHistory, Reads);
  MM_HOST_CALL(table, onMsgGetActionDetails, Reads);
  MM_HOST_CALL(table, onMsgGetMovementPolicyList, Reads);
  MM_HOST_CALL(table, onMsgGetPolicyDetails, Reads);
  MM_HOST_CALL(table, onMsgGetTmRules, Reads);
  MM_HOST_CALL(table, onMsgGetTmComprehensiveDropDownLists, Reads);
  MM_HOST_CALL(table, onMsgGetTmRuleDetails, Reads);
  MM_HOST_CALL(table, onMsgGetTmMediaForPolicyRule, Reads);
  MM_HOST_CALL(table, onMsgGetTmPolicyToCopyAssociations, Reads);
  MM_HOST_CALL(table, onMSgGetExportLocations, Reads);
  MM_HOST_CALL(table, onMsgGetContainersList, Reads);
  MM_HOST_CALL(table, onMsgGetMediaForContainer, Reads);
  MM_HOST_CALL(table, onMsgGetHaulMarkCustomerID, Reads);
  MM_HOST_CALL(table, onMsgTmActionControl, Writes);
  MM_HOST_CALL(table, onMsgTmHistoryControl, Writes);
}

using mm::request::answerLookup;
using namespace mm::movementviews;

// ---- Thin get handlers ----

bool EvMediaMgr::onMsgGetMovementActions(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetMovementActions", kActionsReply, {}, [&] {
    GetMMSummaryPage(info, kActionsReply, info->parameterWord(1), 0);
    lookupMovementActions(0);
    return lookupMovementHistory(0, 0, static_cast<unsigned long>(mm::sys::nowSeconds()));
  });
}

bool EvMediaMgr::onMsgGetActionDetails(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetActionDetails", kActionDetailsReply, {2}, [&] {
    return lookupActionDetails(info->parameterWord(1), info->parameterWord(2), info->parameterWord(3),
                               info->localeId());
  });
}

bool EvMediaMgr::onMsgGetMovementPolicyList(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetMovementPolicyList", kPolicyListReply, {}, [&] {
    GetMMSummaryPage(info, kPolicyListReply, info->parameterWord(1), 0);
    return lookupMovementPolicyList(info->parameterWord(1));
  });
}

bool EvMediaMgr::onMsgGetPolicyDetails(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetPolicyDetails", kPolicyDetailsReply, {2}, [&] {
    return lookupPolicyDetails(info->header.sequenceNumber, info->parameterWord(1), info->parameterWord(2));
  });
}

bool EvMediaMgr::onMsgGetTmRules(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetTmRules", kRulesReply, {},
                      [&] { return lookupTmRules(info->parameterWord(1)); });
}

bool EvMediaMgr::onMsgGetTmComprehensiveDropDownLists(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetTmComprehensiveDropDownLists", kDropDownListsReply, {},
                      [&] { return lookupTmComprehensiveDropDownLists(info->parameterWord(1), info, 0); });
}

bool EvMediaMgr::onMsgGetTmRuleDetails(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetTmRuleDetails", kRuleDetailsReply, {2},
                      [&] { return lookupTmRuleDetails(info->parameterWord(1), info->parameterWord(2), true); });
}

bool EvMediaMgr::onMsgGetTmMediaForPolicyRule(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetTmMediaForPolicyRule", kMediaForPolicyRuleReply, {2}, [&] {
    return lookupTmMediaForPolicyRule(info->parameterWord(1), info->parameterWord(2), info->parameterWord(3));
  });
}

bool EvMediaMgr::onMsgGetTmPolicyToCopyAssociations(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetTmPolicyToCopyAssociations", kCopyAssociationsReply, {2},
                      [&] {
                        return lookupTmPolicyToCopyAssociations(info->parameterWord(1), info->parameterWord(2),
                                                                static_cast<unsigned long>(info->userId));
                      });
}

bool EvMediaMgr::onMSgGetExportLocations(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMSgGetExportLocations", kExportLocationsReply, {},
                      [&] { return lookupExportLocations(info->parameterWord(1)); });
}

bool EvMediaMgr::onMsgGetContainersList(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetContainersList", kContainersReply, {}, [&] {
    GetMMSummaryPage(info, kContainersReply, info->parameterWord(1), 0);
    return lookupContainersList(info->parameterWord(1), true, false);
  });
}

// ---- Shared helpers ----

namespace mm::movementviews {

std::string int32Of(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

std::string int64Of(int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); }

std::string idName(int32_t id, std::string_view name) { return int32Of(id).append(name); }

std::string location(int32_t id, uint32_t word, std::string_view name) {
  return int32Of(id).append(int32Of(static_cast<int32_t>(word))).append(name);
}

std::string paddedLocation(int32_t id, uint32_t word, std::string_view name) {
  return location(id, word, name).append(8, '\0');
}

uint32_t libraryFlags(int libraryType) { return 0x1 | (libraryType == kShelfLibraryType ? 0x20 : 0x10); }

uint32_t exportLocationFlags(int exportLocationType) { return 0x2 | ((exportLocationType & 0x1) ? 0x4 : 0x8); }

uint32_t flagsByTypeBits(int locationType, int libraryId, int exportType) {
  if (locationType & (0x1 | 0x4)) return libraryFlags(EvMediaMgr::getLibType(static_cast<unsigned long>(libraryId)));
  if (locationType & 0x2) return exportLocationFlags(exportType);
  return 0;
}

std::string boundedText(unsigned long id, unsigned long locale, size_t size) {
  std::string text(size, '\0');
  EvGetLocText(id, text.data(), size, locale);
  text.resize(std::strlen(text.c_str()));
  return text;
}

unsigned long historyStateMessage(int state) {
  if (state & 0x2) return 0x2300032f;
  if (state & 0x4) return 0x2300032e;
  if (state & 0x8) return 0x2300032d;
  if (state & 0x10) return 0x2300032c;
  return 0;
}

std::string dueBackText(long long seconds, unsigned long locale) {
  if (seconds > 0) {
    char text[kKvTimeTextSize];
    return KvTime(seconds, text, 0);
  }
  return boundedText(seconds == 0 ? kMsgNoDueBack : kMsgDueBackPast, locale, kKvTimeTextSize);
}

char* getTmLocationName(unsigned long id, unsigned long type, char* buffer, int size, int locale) {
  if (buffer == nullptr || size <= 0) return buffer;
  const auto bounded = static_cast<unsigned long>(size);
  if (type == 1 && id == 0) return EvGetLocText(kMsgNoLocation, buffer, bounded, locale);
  if (type == 1 || type == 4) {
    MMLibrary library(nullptr);
    if (library.setWhere("LibraryId = %d", static_cast<int>(id)) == mm::db::kOk &&
        getOneRow(&library, false, -1, 0) == mm::db::kOk) {
      mm::log::copyTextCut(library.getDataPtr()->AliasName, buffer, bounded);
      return buffer;
    }
    return EvGetLocText(kMsgLocationNotFound, buffer, bounded, locale, id);
  }
  if (type == 2) {
    MMExportLocation place(nullptr);
    if (place.setWhere("ExportLocationId = %d", static_cast<int>(id)) == mm::db::kOk &&
        getOneRow(&place, false, -1, 0) == mm::db::kOk) {
      mm::log::copyTextCut(place.getDataPtr()->ExportLocation, buffer, bounded);
      return buffer;
    }
    return EvGetLocText(kMsgLocationNotFound, buffer, bounded, locale, id);
  }
  return buffer;
}

void getShowHistoryTime(unsigned long& hours) {
  MMConfigs config(nullptr);
  hours = 0;
  if (config.setWhere("name = '%s'", "MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS") == mm::db::kOk &&
      getOneRow(&config, false, -1, 0) == mm::db::kOk) {
    // The stored value is signed: widened as it is, so that a negative
    // value stays out of the 1..72 range.
    hours = static_cast<unsigned long>(static_cast<long>(config.getDataPtr()->value));
  }
}

int historyWindowMinutes(long hours) {
  if (hours == 0) return 15;
  if (hours >= 1 && hours <= 72) return static_cast<int>(hours) * 60;
  return 4320;
}

void addRowEnd(EvReturnData& reply, int32_t value) { reply.add(kRowEnd, &value, 4); }

}  // namespace mm::movementviews

int EvMediaMgr::getLibType(unsigned long libraryId) {
  MMLibrary library(nullptr);
  if (library.setWhere("LibraryId = %d", static_cast<int>(libraryId)) != mm::db::kOk) return 0;
  return getOneRow(&library, false, -1, 0) == mm::db::kOk ? library.getDataPtr()->LibraryTypeId : 0;
}
