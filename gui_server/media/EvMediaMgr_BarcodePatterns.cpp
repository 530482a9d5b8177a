// The barcode patterns area: the element request that adds, changes and
// removes patterns, and the list of patterns, both called by the host by
// name.  The writing functions they share with library control are in
// EvMediaMgr_BarcodePatterns_store.cpp.
//
// Rights: every element of the control request needs the right to manage
// the central server's storage configuration (EvSecurityCheck::
// canManageCentore, local domain), asked for each element right before it
// is applied; a refusal answers status 0 with the refusal text, applies
// nothing more and raises no alert.  The list only reads.
//
// A removal's record names the pattern by its stored name, never by the
// element's text.
//
// The control request carries no operation element: each barcode pattern
// element (8486) holds its operation code and is applied, whole in its own
// transaction (a savepoint of the request transaction), when it is met.  A
// failure or refusal is answered at once and ends the request, and its
// reply undoes the elements applied before it (the request's writes are
// one request transaction, ended by the frame);
// otherwise one reply at the end: status 13 with the new pattern's id when
// the request was exactly one add, else status 1, with the operation code
// of the last pattern element read (0 when none).
#include <cstring>
#include <string>

#include "Db/Proc/MMS2GetBarCodePatternsList.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/mm/BarcodePatternItem.h"
#include "platform/mmdb/MMBarCodePatternsDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/security/EvSecurityCheck.h"

MM_HOST_CALL_AREA(BarcodePatterns) {
  MM_HOST_CALL(table, onMsgBarcodePatternControl, Writes);
  MM_HOST_CALL(table, onMsgGetBarCodePatternsList, Reads);
}

namespace {

const char kControlTag[] = "EvMediaMgr::onMsgBarcodePatternControl";
const char kListTag[] = "EvMediaMgr::getBarCodePatternsList";

constexpr unsigned int kPatternElement = 8486;
constexpr unsigned long kPatternReference = 8487;
constexpr unsigned long kPatternListReply = 1141;

enum Operation : unsigned int { kAdd = 1, kRemove = 2, kChange = 4, kRemoveWithAssociations = 8 };

constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;
constexpr unsigned long kStillAssociated = 12;
constexpr unsigned long kAddedOne = 13;

constexpr unsigned long kMsgAddFailed = 0x2300018e;     // the name, the reason
constexpr unsigned long kMsgRemoveFailed = 0x2300018f;  // the name, the reason
constexpr unsigned long kMsgChangeFailed = 0x23000190;  // the name, the reason

constexpr int kAuditAdded = 0x54000028;
constexpr int kAuditRemoved = 0x54000029;
constexpr int kAuditChanged = 0x5400002a;
constexpr int kParamName = 0x550000b9;
constexpr int kParamRemovedName = 0x550000ba;

// The record an element holds: zeroed, then the element's bytes over it (a
// shorter element leaves the rest zero, a longer one is read to the
// record's size), each text ended within its field.
barcodePatternItem readItem(const mm::request::ElementView& element) {
  barcodePatternItem item;
  std::memcpy(&item, element.data(), element.size() < sizeof item ? element.size() : sizeof item);
  char* texts[] = {item.name,     item.description, item.beginsWith,       item.endsWith,
                   item.contains, item.excludes,    item.rangeFrom,        item.rangeTo,
                   item.excludeRangeFrom, item.excludeRangeTo, item.furtherText};
  for (char* text : texts) text[barcodePatternItem::kTextSize - 1] = '\0';
  return item;
}

void audit(int operation, int parameter, const std::string& name, int user) {
  mm::request::AuditRecord(KvEntities::EntityType{}, 0, operation, user)
      .param(parameter, name)
      .write();
}

}  // namespace

bool EvMediaMgr::onMsgBarcodePatternControl(MessageInfo* info) {
  mm::request::Responder responder(*this, kControlTag);
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  mm::request::ElementWalk walk(*info);
  unsigned int lastCode = 0;
  int applied = 0;
  bool onlyOneAdd = false;
  int newId = 0;
  while (walk.next()) {
    if (walk.type() != kPatternElement) continue;
    const barcodePatternItem item = readItem(walk.element());
    const unsigned int code = static_cast<unsigned int>(item.operation);
    lastCode = code;
    if (!check.canManageCentore(static_cast<unsigned long>(who.user), 0)) {
      responder.log().error("Failed the security check. Error: [%s].", check.getResponseString());
      return responder.answerOperation(code, kFailed, check.getResponseString());
    }
    std::string error;
    unsigned long failure = 0;
    switch (code) {
      case kAdd:
        if (addBarCodePatternAndConditions(item, newId, error, nullptr))
          audit(kAuditAdded, kParamName, item.name, who.user);
        else
          failure = kMsgAddFailed;
        break;
      case kChange:
        if (updateBarCodePatternAndConditions(item, error))
          audit(kAuditChanged, kParamName, item.name, who.user);
        else
          failure = kMsgChangeFailed;
        break;
      case kRemove:
      case kRemoveWithAssociations: {
        // The record names the pattern by its stored name, read in the turn
        // that removes it: the element's name is only what the request
        // carried.  A pattern with no row is left to the removal to refuse.
        MMDebug debug(kControlTag);
        MMBarCodePatternsDB stored(debug);
        MMBarCodePatterns_t pattern;
        if (const int read = stored.getPatternInfo(item.patternId, pattern, nullptr); read != 0 && read != 100) {
          error = mm::request::lastErrorText(stored);
          failure = kMsgRemoveFailed;
        } else if (removeBarCodePatternAndConditions(item.patternId, error, code == kRemove ? 0 : -1)) {
          audit(kAuditRemoved, kParamRemovedName, pattern.name, who.user);
        } else if (code == kRemove && error.empty()) {
          // Still used by a spare group: the console says so in its own words.
          return responder.answerOperationFailure(code, kStillAssociated, "");
        } else {
          failure = kMsgRemoveFailed;
        }
        break;
      }
      default: {
        char text[64];
        std::snprintf(text, sizeof text, "Unsupported operation type [%u] specified.", code);
        responder.log().error("%s", text);
        return responder.answerOperation(code, kFailed, text);
      }
    }
    if (failure != 0) {
      const std::string text = mm::request::locText(failure, 0, std::string(item.name), error);
      responder.log().error("%s", text.c_str());
      return responder.answerOperation(code, kFailed, text);
    }
    ++applied;
    onlyOneAdd = applied == 1 && code == kAdd;
  }
  if (walk.cutShort()) {
    responder.log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    return responder.answerOperation(lastCode, kFailed, responder.text(mm::request::kMsgWalkCutShort));
  }
  if (onlyOneAdd) return responder.answerOperation(lastCode, kAddedOne, "", newId);
  return responder.answerOperation(lastCode, kSucceeded, "");
}

bool EvMediaMgr::onMsgGetBarCodePatternsList(MessageInfo* info) {
  begin(kPatternListReply, info->header.sequenceNumber, &info->connection, true);
  const bool listed = getBarCodePatternsList(0);
  end(0);
  return listed;
}

bool EvMediaMgr::getBarCodePatternsList(unsigned long long spareGroupId) {
  MMS2GetBarCodePatternsList patterns(nullptr);
  patterns.setIsolationType(4);
  patterns.setValues(static_cast<int>(spareGroupId));
  const int code = mm::request::eachRow(patterns, [&](const MMS2GetBarCodePatternsList_t& row) {
    char element[8 + sizeof row.o_patternName];
    std::memcpy(element, &row.o_patternId, 4);
    std::memcpy(element + 4, &row.o_isSelected, 4);
    const size_t length = strnlen(row.o_patternName, sizeof row.o_patternName);
    std::memcpy(element + 8, row.o_patternName, length);
    add(kPatternReference, element, 8 + length);
  });
  if (code == 100) return true;
  EvDebug(kListTag).error("Error retrieving the list of barcode Patterns, error = %s", patterns.getErrorStr(code));
  return false;
}
