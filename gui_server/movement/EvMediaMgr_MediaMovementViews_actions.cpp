// Media movement actions, history and action details: the rows of the
// action list (1114), of the history (1114 and the element request 1118)
// and of the details of one action or history entry (1119, also sent by
// the details operation of the action command).  Rows of policies the user
// may not manage are left out; a refused details request adds nothing.
//
// Location ids of the procedures: o_SourceId, o_DestinationId and the
// in-transit id are media movement location ids; the library or export
// location a location names is o_SrcLocId / o_DestLocId / o_destLocValue.
// A library's type (shelf or not) is read for the library itself.
#include <cstring>
#include <string>

#include "Db/Proc/MMS2GettmActionDetails.h"
#include "Db/Proc/MMS2GettmActions.h"
#include "Db/Proc/MMS2GettmMovementHistory.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMS2BaseError.h"
#include "platform/security/EvSecurityCheck.h"

using namespace mm::movementviews;

namespace {

// The size of the text a state message is looked up into.
constexpr size_t kStateTextSize = 4100;
// The buffer a history row's location names are written into.
constexpr int kLocationNameSize = 65;
// The size of an export error text.
constexpr int kExportErrorSize = 1024;

// Context for the action table, whose cells need nothing beyond their own row. The history and
// details tables pass a real context because their texts depend on the requester's locale.
struct NoContext {};

using ActionRow = MMS2GettmActions_t;

// The source of an action: a library by its type, any export location
// 0x2 | 0x4 (its export type is not consulted).
uint32_t actionSourceFlags(const ActionRow& r) {
  // The type is tested as bits and the library bits win: type 3 (3 & 5 = 1) takes the library
  // branch although bit 0x2 is set too, type 2 gives 0x6, and type 8 gives 0.
  if (r.o_SrcLocType & (0x1 | 0x4)) return libraryFlags(EvMediaMgr::getLibType(r.o_SrcLocId));
  if (r.o_SrcLocType & 0x2) return 0x2 | 0x4;
  return 0;
}

// Element ids paired with the function that builds their payload from one row; kRowEnd stands last
// to close the row. The constants fill fields an action does not have: the history id -1 is what
// the command requests read as "no history", so they act on the action itself or its media. The
// job id goes out only for actions without a policy: policy 0 and job 512 send 512, policy 7 and
// job 512 send 0.
const RowElement<ActionRow, NoContext> kActionRow[] = {
    {kAction, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ActionId); }},
    {kStartTime, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_StartTIme); }},
    {kPolicy, [](const auto& r, const auto&) -> Payload { return idName(r.o_PolicyId, r.o_PolicyName); }},
    {kJobId, [](const auto& r, const auto&) -> Payload { return int64Of(r.o_PolicyId != 0 ? 0 : r.o_ActionJobId); }},
    {kSource, [](const auto& r, const auto&) -> Payload {
       return paddedLocation(r.o_SourceId, actionSourceFlags(r), r.o_SrcLocName);
     }},
    {kDestination, [](const auto& r, const auto&) -> Payload {
       // Unlike the source, the destination passes its export type on, so the two columns can show
       // different flags for the same export location.
       return location(r.o_DestinationId, flagsByTypeBits(r.o_DestLocType, r.o_DestLocId, r.o_DestExportLocType),
                       r.o_DestLocName);
     }},
    {kInTransit, [](const auto& r, const auto&) -> Payload { return location(r.o_InTransitId, 2, r.o_inTransitName); }},
    {kUser, [](const auto& r, const auto&) -> Payload { return idName(r.o_UserId, r.o_UserName); }},
    {kContainer, [](const auto& r, const auto&) -> Payload {
       // Container id 0 means no container and yields an empty payload here, whereas the details
       // row sends id 0 with an empty name.
       if (r.o_curMediaContainerId == 0) return std::nullopt;
       return idName(r.o_curMediaContainerId, r.o_curMediaContainerName);
     }},
    {kHistory, [](const auto&, const auto&) -> Payload { return int32Of(-1); }},
    {kHistoryState, [](const auto&, const auto&) -> Payload { return int32Of(0); }},
    {kEndTime, [](const auto&, const auto&) -> Payload { return int32Of(0); }},
    {kActionStateValue, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ActionState); }},
    {kActionType, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ActionType); }},
    {kRecallExpiry, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_RecallExpireTime); }},
    {kRecallReason, [](const auto& r, const auto&) -> Payload { return std::string(r.o_RecallReason); }},
    {kRowEnd, [](const auto&, const auto&) -> Payload { return int32Of(1); }},
};

using HistoryRow = MMS2GettmMovementHistory_t;

// Built once per history request from the requester's identity and shared by all its rows.
struct TextContext {
  unsigned long locale;
};

// A state and the text of its first state bit (none: no text).
std::string stateWithText(int state, unsigned long locale) {
  // The encoded number comes first and the text follows directly; a state without a message is
  // sent as the bare number.
  const unsigned long message = historyStateMessage(state);
  return int32Of(state).append(message ? boundedText(message, locale, kStateTextSize) : std::string());
}

// The display name of a history location, as the console reads it.
std::string historyLocationName(int id, int type, unsigned long locale) {
  char name[kLocationNameSize];
  // The look-up's outcome is not examined, so the buffer is cleared first: if nothing is written,
  // the name is an empty string instead of stack contents.
  std::memset(name, 0, sizeof name);
  getTmLocationName(static_cast<unsigned long>(id), static_cast<unsigned long>(type), name, sizeof name,
                    static_cast<int>(locale));
  return name;
}

// Source and destination send the stored location type itself as their flags, with no library
// look-up: an export source of type 2 goes out as 2 here but as 0x6 in the action list. The names
// are looked up in the requester's locale, while the in-transit name comes from the row.
const RowElement<HistoryRow, TextContext> kHistoryRow[] = {
    {kHistory, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_HistoryId); }},
    {kAction, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ActionId); }},
    {kJobId, [](const auto& r, const auto&) -> Payload { return int64Of(r.o_PolicyId != 0 ? 0 : r.o_ActionJobId); }},
    {kPolicy, [](const auto& r, const auto&) -> Payload {
       // With policy 0 the name is forced empty, whatever the row holds; the job id sent beside it
       // then identifies the entry.
       return r.o_PolicyId != 0 ? idName(r.o_PolicyId, r.o_PolicyName) : idName(0, "");
     }},
    {kHistoryState, [](const auto& r, const auto& c) -> Payload { return stateWithText(r.o_State, c.locale); }},
    {kStartTime, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_StartTime); }},
    {kEndTime, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_EndTime); }},
    {kSource, [](const auto& r, const auto& c) -> Payload {
       return paddedLocation(r.o_SourceId, static_cast<uint32_t>(r.o_SrcLocType),
                             historyLocationName(r.o_SrcLocId, r.o_SrcLocType, c.locale));
     }},
    {kDestination, [](const auto& r, const auto& c) -> Payload {
       return location(r.o_DestinationId, static_cast<uint32_t>(r.o_DestLocType),
                       historyLocationName(r.o_DestLocId, r.o_DestLocType, c.locale));
     }},
    {kUser, [](const auto& r, const auto&) -> Payload { return idName(r.o_UserId, r.o_UserName); }},
    {kInTransit, [](const auto& r, const auto&) -> Payload { return location(r.o_IntransitId, 2, r.o_IntransitName); }},
    {kActionType, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ActionType); }},
    {kRowEnd, [](const auto&, const auto&) -> Payload { return int32Of(1); }},
};

using DetailRow = MMS2GettmActionDetails_t;

// Shared by the cells of one details request. historyId decides which set of state messages
// applies and whether a history id is sent back. The two locales may differ, because one comes
// from the requester's identity and the other from the caller's argument.
struct DetailContext {
  int historyId;              // as requested, negative read as 0
  unsigned long replyLocale;  // texts of the reply
  unsigned long errorLocale;  // media manager error texts
};

// The message of an action state without a history id (1 to 8); 0 for
// any other state.
unsigned long actionStateMessage(int state) {
  // Indexed by state minus one: state 3 reads entry 2, 0x23000329. The bound 8 below must change
  // together with the table, or the index runs past its end or new entries stay unreachable.
  static constexpr unsigned long kByState[] = {0x2300032b, 0x2300032a, 0x23000329, 0x23000328,
                                               0x230004c2, 0x23000331, 0x23000489, 0x230004c3};
  return state >= 1 && state <= 8 ? kByState[state - 1] : 0;
}

// The same number reads differently by request: with a history id it goes through
// historyStateMessage, without one through the table of actionStateMessage. A state with no
// message is not a failure; it is logged and the number is sent without text.
std::string detailState(const DetailRow& r, const DetailContext& c) {
  EvDebug log("EvMediaMgr::lookupActionDetails");
  const unsigned long message = c.historyId >= 1 ? historyStateMessage(r.o_ActionState)
                                                 : actionStateMessage(r.o_ActionState);
  std::string text;
  if (message != 0) {
    text = boundedText(message, c.replyLocale, kStateTextSize);
  } else if (c.historyId >= 1) {
    log.debug("Invalid action state [%d] for history id [%d]", r.o_ActionState, c.historyId);
  } else {
    log.debug("Invalid action state [%d] for action id [%d]", r.o_ActionState, r.o_ActionId);
  }
  log.debugLvl(5, "Action [%d]: TM_ACTION_STATE_ITEM %d - %s", r.o_ActionId, r.o_ActionState, text.c_str());
  return int32Of(r.o_ActionState).append(text);
}

// Location flags by the value of a location type: 1 or 4 a library, 2 an
// export location, anything else none.
uint32_t currentLocationFlags(const DetailRow& r) {
  // Compared as whole values, not bits, so type 5 gives 0 here though actionSourceFlags would call
  // it a library. The kind of library comes from the row's export type, without a look-up: type 1
  // with export type 8 gives 0x21, with any other export type 0x11.
  if (r.o_LocationType == 1 || r.o_LocationType == 4) return 0x1 | (r.o_ExportLocType == 8 ? 0x20 : 0x10);
  if (r.o_LocationType == 2) return exportLocationFlags(r.o_ExportLocType);
  return 0;
}

// Differs from currentLocationFlags in the library case: the kind is looked up by the library id
// in o_destLocValue, so such a row costs a getLibType call.
uint32_t detailDestinationFlags(const DetailRow& r) {
  if (r.o_destLocType == 1 || r.o_destLocType == 4) return libraryFlags(EvMediaMgr::getLibType(r.o_destLocValue));
  if (r.o_destLocType == 2) return exportLocationFlags(r.o_ExportLocType);
  return 0;
}

// Zero and negative codes both count as no error and get the fixed text in the reply's locale; a
// positive code is looked up in the error locale. The result becomes a std::string before the
// local buffer goes out of scope, so returning a plain pointer instead could dangle.
std::string exportErrorText(const DetailRow& r, const DetailContext& c) {
  if (r.o_exportError > 0) {
    char text[kExportErrorSize];
    MMS2BaseError errors;
    return errors.getErrorStringForCode(r.o_exportError, text, kExportErrorSize, static_cast<int>(c.errorLocale));
  }
  return boundedText(kMsgNoExportError, c.replyLocale, kExportErrorSize);
}

// Cells of one details row. Since a negative history id was already turned into 0, testing it
// against 0 here agrees with the >= 1 test in detailState; without a history id the row reports
// -1, as the action list does.
const RowElement<DetailRow, DetailContext> kDetailRow[] = {
    {kAction, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ActionId); }},
    {kActionState, [](const auto& r, const auto& c) -> Payload { return detailState(r, c); }},
    {kHistory, [](const auto& r, const auto& c) -> Payload { return int32Of(c.historyId != 0 ? r.o_HistoryId : -1); }},
    {kActionFlag, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_ActionFlag); }},
    {kOperationState, [](const auto& r, const auto&) -> Payload {
       return int32Of(r.o_OperationId).append(int32Of(r.o_OperationState));
     }},
    {kMedium, [](const auto& r, const auto&) -> Payload { return idName(r.o_MediaId, r.o_MediaBarCode); }},
    {kLibrary, [](const auto& r, const auto&) -> Payload { return idName(r.o_mediaLibId, r.o_mediaLibName); }},
    {kCurrentLocation, [](const auto& r, const auto&) -> Payload {
       return location(r.o_CurrentLocId, currentLocationFlags(r), r.o_LocationName);
     }},
    {kContainer, [](const auto& r, const auto&) -> Payload {
       return idName(r.o_ContainerId, r.o_ContainerId == 0 ? "" : r.o_ContainerName);
     }},
    {kSource, [](const auto& r, const auto&) -> Payload { return location(r.o_sourceId, 0, r.o_sourceLocName); }},
    {kDestination, [](const auto& r, const auto&) -> Payload {
       // The id sent is the library or export location itself, not a media movement location id as
       // in the action list's destination.
       return location(r.o_destLocValue, detailDestinationFlags(r), r.o_destLocName);
     }},
    {kStartTime, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_StartTime); }},
    {kEndTime, [](const auto& r, const auto&) -> Payload { return int32Of(r.o_EndTime); }},
    {kExportError, [](const auto& r, const auto& c) -> Payload { return exportErrorText(r, c); }},
    {kDueBack, [](const auto& r, const auto& c) -> Payload { return dueBackText(r.o_dueBackTimeInt, c.replyLocale); }},
    {kRowEnd, [](const auto&, const auto&) -> Payload { return int32Of(1); }},
};

}  // namespace

// Adds one row per action the user may manage. The domain argument is ignored, and rights are
// asked in the local domain. A failed read is only logged: rows already added stay and the result
// is still true.
bool EvMediaMgr::lookupMovementActions(unsigned long) {
  EvDebug log("EvMediaMgr::lookupMovementActions");
  const mm::request::Identity who = identity();
  EvSecurityCheck check(who.sequence);
  MMS2GettmActions actions(nullptr);
  actions.setValues(0);
  actions.setIsolationType(4);
  const int code = mm::request::eachRow(actions, [&](const ActionRow& row) {
    // Leaves this row out and goes on with the next; an action without a policy is asked as policy
    // 0.
    if (movementPolicyRefusal(check, who, kLocalDomain, row.o_PolicyId)) return;
    addRowElements(*this, kActionRow, row, NoContext{});
  });
  // A read that ran through all its rows ends with kNoData, so any other code means it stopped
  // early.
  if (code != mm::db::kNoData) log.error("Error retrieving list of Movement Actions, error = %s", actions.getErrorStr(code));
  return true;
}

// Adds history rows to the reply its caller has opened. The stored display time, in hours, is
// turned into a window in minutes and handed to the procedure with the two request values; hours
// starts at 0 in case the setting is not filled in.
bool EvMediaMgr::lookupMovementHistory(unsigned long, unsigned long firstInput, unsigned long referenceTime) {
  EvDebug log("EvMediaMgr::lookupMovementHistory");
  const mm::request::Identity who = identity();
  unsigned long hours = 0;
  getShowHistoryTime(hours);
  MMS2GettmMovementHistory history(nullptr);
  history.setValues(static_cast<int>(firstInput), static_cast<int>(referenceTime),
                    historyWindowMinutes(static_cast<long>(hours)));
  history.setIsolationType(4);
  EvSecurityCheck check(who.sequence);
  const TextContext context{who.locale};
  ActionRuns runs;
  const int code = mm::request::eachRow(history, [&](const HistoryRow& row) {
    // Rows that do not start a run are dropped before the rights question, saving a policy check.
    // An action is reported to runs only after its row was really added, so a refused row is not
    // recorded as sent.
    if (!runs.startsRun(row.o_ActionId)) return;
    if (movementPolicyRefusal(check, who, kLocalDomain, row.o_PolicyId)) return;
    addRowElements(*this, kHistoryRow, row, context);
    runs.sent(row.o_ActionId);
  });
  if (code != mm::db::kNoData)
    log.error("Error retrieving the tape movement history., error = %s", history.getErrorStr(code));
  return true;
}

// Values are collected until kRowEnd, which triggers the look-up: input 100, reference 200 and
// then kRowEnd call lookupMovementHistory(0, 100, 200). Elements must therefore precede the
// kRowEnd they belong to. Values are kept across row ends, a second kRowEnd sends a second reply,
// and the last look-up gives the result. Without a kRowEnd no history reply is sent.
bool EvMediaMgr::onMsgGetMovementHistory(MessageInfo* info) {
  mm::request::Responder responder(*this, "EvMediaMgr::onMsgGetMovementHistory");
  unsigned long values[3] = {0, 0, 0};
  bool result = false;
  mm::request::ElementWalk walk(*info);
  while (walk.next()) {
    // The cast keeps a negative word within 32 bits: -1 becomes 4294967295 instead of being
    // sign-extended where unsigned long has 64 bits.
    const unsigned long value = static_cast<uint32_t>(walk.element().word(0));
    switch (walk.type()) {
      case kDomainId: values[0] = value; break;
      case kHistoryInput: values[1] = value; break;
      case kHistoryReference: values[2] = value; break;
      case kRowEnd:
        // The rows are added to the reply opened here, so the look-up has to run between begin and
        // end.
        begin(kHistoryReply, info->header.sequenceNumber, &info->connection, true);
        result = lookupMovementHistory(values[0], values[1], values[2]);
        end(0);
        break;
      default:
        responder.logUnprocessed(walk.type());
    }
  }
  if (walk.cutShort()) return responder.failLogged("The request holds an element that does not fit it");
  return result;
}

// Adds the details of one action or history entry to a reply the caller has opened and will end.
// detailsReply passes either an action with history 0 or action 0 with a history id, and ignores
// the result, so one refused entry does not keep the others out.
bool EvMediaMgr::lookupActionDetails(unsigned long, unsigned long actionId, unsigned long historyId,
                                     unsigned long locale) {
  EvDebug log("EvMediaMgr::lookupActionDetails");
  const std::optional<int> action = mm::request::unsignedToId32(actionId);
  if (!action) {
    log.error("Action id [%lu] does not fit an id", actionId);
    return false;
  }
  // The history id is read as a signed 32-bit value; a negative one counts
  // as none.
  int history = static_cast<int32_t>(static_cast<uint32_t>(historyId));
  // An id passed as 4294967295 is -1 after the conversion and 0 here, so the details are then read
  // by action id.
  if (history < 0) history = 0;

  const mm::request::Identity who = identity();
  int policyId = 0;
  int actionOfEntry = *action;
  // A history id takes precedence over the action for finding the policy. The look-up overwrites
  // actionOfEntry with the row's own action, used just for the log below; the details query still
  // gets the requested id. With neither id positive, the right is asked on policy 0.
  if (history > 0) {
    std::string barcode;
    getHMHistoryByHistoryId(history, actionOfEntry, policyId, barcode);
  } else if (*action > 0) {
    getHMPolicyForAction(*action, policyId);
  }
  EvSecurityCheck check(who.sequence);
  // Asked before the details are read, so a refusal leaves the reply without even a row end.
  if (const mm::request::Refusal refused = movementPolicyRefusal(check, who, kLocalDomain, policyId)) {
    log.debug("User [%d] has no right to retrieve the details for the action/history/policy [%d/%d/%d], error = %s",
              who.user, actionOfEntry, history, policyId, refused.text().c_str());
    return false;
  }
  log.debugLvl(3, "Get action detail for action id [%lu], history id = %d", actionId, history);

  MMS2GettmActionDetails details(nullptr);
  details.setValues(*action, history);
  details.setIsolationType(4);
  const DetailContext context{history, who.locale, locale};
  bool anyRow = false;
  const int code = mm::request::eachRow(details, [&](const DetailRow& row) {
    anyRow = true;
    addRowElements(*this, kDetailRow, row, context);
  });
  // A permitted request that produced no row still gets a row end, with 0 where a real row carries
  // 1. This also covers a read that failed before its first row.
  if (!anyRow) addRowEnd(*this, 0);
  if (code != mm::db::kNoData)
    log.error("Error retrieving the details for the action %lu, error = %s", actionId, details.getErrorStr(code));
  return true;
}
