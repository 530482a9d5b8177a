// What the files of the media movement views area share (this header is
// theirs alone): reply and element types, message ids, the payload forms of
// the location and {id; name} elements, the location flags, and the row
// tables that lay out the elements of one reply row.
//
//   EvMediaMgr_MediaMovementViews.cpp            registration, the thin get handlers, shared helpers
//   EvMediaMgr_MediaMovementViews_byId.cpp       policy, action and history look-ups by id
//   EvMediaMgr_MediaMovementViews_actions.cpp    actions, history and action details (1114, 1118, 1119)
//   EvMediaMgr_MediaMovementViews_policies.cpp   policies and rules (1115, 1116, 1120, 1121, 1122, 1127)
//   EvMediaMgr_MediaMovementViews_media.cpp      media of a policy rule (1125) and of a container (1130)
//   EvMediaMgr_MediaMovementViews_places.cpp     export locations, containers, customer ids (1117, 1129, 8114)
//   EvMediaMgr_MediaMovementViews_commands.cpp   the action and history commands
//
// Row tables: a reply row is a fixed sequence of elements; each reply keeps
// it as one constant array of {element type, payload of the row}, and
// addRowElements adds them in order.  A payload function answers nothing
// (nullopt) for an element the row does not send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui_server/frame/EvMediaMgr.h"

namespace mm::movementviews {

// Reply types.
enum Reply : unsigned long {
  kActionsReply = 1114,
  kPolicyListReply = 1115,
  kPolicyDetailsReply = 1116,
  kExportLocationsReply = 1117,
  kHistoryReply = 1118,
  kActionDetailsReply = 1119,
  kRulesReply = 1120,
  kDropDownListsReply = 1121,
  kRuleDetailsReply = 1122,
  kMediaForPolicyRuleReply = 1125,
  kCopyAssociationsReply = 1127,
  kContainersReply = 1129,
  kMediaForContainerReply = 1130,
  kCustomerIdsReply = 8114,
};

// Elements.
enum Element : unsigned long {
  kJobId = 2180,
  kRowEnd = 2052,
  kMedium = 2250,
  kSide = 2252,
  kMediaLocation = 2254,
  kOperation = 4001,
  kDomainId = 4106,
  kHistoryInput = 4201,
  kHistoryReference = 4202,
  kContainer = 8107,
  kContainerCapacity = 8108,
  kContainerDescription = 8109,
  kContainerFlag = 8110,
  kContainerMediaType = 8111,
  kMediaCount = 8112,
  kCustomerId = 8115,
  kLibraryLocation = 8185,
  kUser = 8186,
  kUniqueId = 8217,
  kLibrary = 8262,
  kMediaFlags = 8274,
  kStoragePolicyAndCopy = 8393,
  kAction = 8460,
  kPolicy = 8462,
  kSource = 8463,
  kDestination = 8464,
  kRuleRecord = 8465,
  kPolicyFlagAndDescription = 8466,
  kInTransit = 8467,
  kActionState = 8470,
  kActionFlag = 8471,
  kOperationState = 8472,
  kCurrentLocation = 8474,
  kRule = 8475,
  kLocationDescription = 8476,
  kHistory = 8477,
  kHistoryState = 8481,
  kCopyAssociation = 8485,
  kOfflineReason = 8493,
  kExportError = 8571,
  kDueBack = 8572,
  kStartTime = 8579,
  kEndTime = 8580,
  kInLibrary = 9174,
  kActionStateValue = 9200,
  kDelay = 9203,
  kQuitTime = 9204,
  kActionType = 9205,
  kRecallExpiry = 9206,
  kRecallReason = 9207,
  kTrackingId = 9304,
  kDedupStore = 9372,
  kCustomerDescription = 9703,
};

// Message ids.
inline constexpr unsigned long kMsgUnknownLocation = 0x230002f5;
inline constexpr unsigned long kMsgNotAvailable = 0x230002f6;
inline constexpr unsigned long kMsgLocationNotFound = 0x23000330;  // the id
inline constexpr unsigned long kMsgNoLocation = 0x23000331;
inline constexpr unsigned long kMsgNoDueBack = 0x230003e7;
inline constexpr unsigned long kMsgDueBackPast = 0x230003e8;
inline constexpr unsigned long kMsgNoExportError = 0x23000483;

// The local Domion, the domain of every rights check of the area.
inline constexpr unsigned long kLocalDomain = 2;
// MMLibrary.LibraryTypeId of a shelf library.
inline constexpr int kShelfLibraryType = 8;

using Payload = std::optional<std::string>;

// Payload forms (host order, texts without their NUL).
std::string int32Of(int32_t value);
std::string int64Of(int64_t value);
// {id; name}: 4 + name length.
std::string idName(int32_t id, std::string_view name);
// A location record {id; location word; name}: 8 + name length.
std::string location(int32_t id, uint32_t word, std::string_view name);
// The source location form: the record, the name's NUL and seven zero
// bytes: 16 + name length.
std::string paddedLocation(int32_t id, uint32_t word, std::string_view name);

// Location flags.  A library: 0x1 with 0x20 for a shelf library (type 8),
// else 0x10.  An export location: 0x2 with 0x4 when its type has bit 0x1,
// else 0x8.
uint32_t libraryFlags(int libraryType);
uint32_t exportLocationFlags(int exportLocationType);
// By the bits of a location type column: 0x1 or 0x4 a library (its type
// read by EvMediaMgr::getLibType(LIBRARYID)), else 0x2 an export location
// of EXPORTTYPE, else 0.
uint32_t flagsByTypeBits(int locationType, int libraryId, int exportType);

// The text of a catalogue message ID in LOCALE with ARGS, as
// EvGetLocText writes it into a buffer of SIZE bytes (cut to fit).
std::string boundedText(unsigned long id, unsigned long locale, size_t size);

// The message id of a history state: the first of bits 0x2, 0x4, 0x8, 0x10
// set; 0 when none is.
unsigned long historyStateMessage(int state);

// A due-back time as text: the local time when above 0 (KvTime), else the
// text of kMsgNoDueBack (0) or kMsgDueBackPast (negative) in LOCALE.
std::string dueBackText(long long seconds, unsigned long locale);

// The display name of a location (type 1 or 4 a library, 2 an export
// location) into BUFFER (SIZE bytes, NUL included); another type leaves
// BUFFER as it is.  Names are copied, cut to fit, never read as formats.
// Returns BUFFER.
char* getTmLocationName(unsigned long id, unsigned long type, char* buffer, int size, int locale);

// The hours of history the action list shows (media manager parameter
// "MMS2_CONFIG_STRING_SHOW_HAULMARK_HISTORY_HOURS"), 0 when it cannot be
// read; and the window in minutes those hours give: 15 for 0, hours * 60
// for 1 to 72, else 4320 (negative values included).
void getShowHistoryTime(unsigned long& hours);
int historyWindowMinutes(long hours);

// The history sends one row per run of rows of one action: a row starts a
// run when its action differs from that of the last row sent (0 before
// any), so rows of action 0 before the first row sent are skipped.  A row
// left out (no right) does not end a run.
class ActionRuns {
 public:
  bool startsRun(int actionId) const { return actionId != lastSent_; }
  void sent(int actionId) { lastSent_ = actionId; }

 private:
  int lastSent_ = 0;
};

// One element of a reply row: its type and how the row gives its payload.
template <class Row, class Context>
struct RowElement {
  unsigned long type;
  Payload (*payload)(const Row& row, const Context& context);
};

// Adds the elements of TABLE for ROW to the reply open on REPLY, in table
// order, leaving out those whose payload is nullopt.
template <class Row, class Context, size_t N>
void addRowElements(EvReturnData& reply, const RowElement<Row, Context> (&table)[N], const Row& row,
                    const Context& context) {
  for (const RowElement<Row, Context>& element : table) {
    const Payload payload = element.payload(row, context);
    if (payload) reply.add(element.type, payload->data(), payload->size());
  }
}

// The row end 2052 with VALUE alone.
void addRowEnd(EvReturnData& reply, int32_t value);

}  // namespace mm::movementviews
