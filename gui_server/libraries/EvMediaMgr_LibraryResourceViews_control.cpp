// The export view control request: the console hands back export records
// (element 8196) of the export view and operation 124 cancels those
// exports: each medium is recalled through media movement, then the
// exports are cancelled in the library and the media's export marks reset.
// Each recall is an outside call (media movement), which commits what the
// request wrote before it: media recalled before a later one fails stay
// recalled.  The media's reset marks are written in the request transaction
// after the cancellation: a failure leaves them as they were.
//
// Records: each medium the engine recalled has a record of its own (the
// engine's recall command 0x540000a4, the medium its entity, its barcode as
// stored), and the cancellation one naming the media whose exports it
// cancelled; each is written as soon as its call was answered and kept
// with it at a named commit point right after the call (cancelExports,
// through mm::movement::EngineCommandRecords, shared with the action and
// history commands): a later failure or refusal leaves no command that ran
// without its record.
//
// Right: administer every library of the local domain (canAdminLibrary with
// library 0, through LibraryAccessScope::guardDomain), asked at the
// operation before anything changes; no alert on a refusal.  A domain
// element (4106) other than this central server's is refused at the
// operation, before anything is asked or done.  Each entity acted on is
// asked of that scope right before its call or write: each medium before
// its recall and before its marks are reset, the library controller before
// the cancellation.  A recall takes its medium back from the export
// location it was exported to: the manage right on that location, as the
// medium's row stores it in the turn of the recall, through
// mm::request::ExportLocations.  Each recall and the cancellation let other
// writers in, so the scope asks the right again after them.
//
// A failure or refusal after media were recalled says which media stay
// recalled (and when the exports were cancelled too, that they stay
// cancelled) before the reason: the reply names what stayed.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/movement/EngineCommandRecords.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/movement/CTMEngine.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kControlTag[] = "EvMediaMgr::onMsgExportViewControl";

enum Element : unsigned int {
  kOperation = 4001,
  kDomain = 4106,
  kRowEnd = 2052,
  kExportRecord = 8196,
};

constexpr unsigned long kCancelExports = 124;
constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;
constexpr unsigned long kMsgNoExportRecord = 0x2300070a;  // the operation code
constexpr unsigned long kMsgNotKept = 0x230001e3;         // the database failed
// What stays of a failed cancellation: the media recalled (their
// barcodes), and the exports cancelled; then the reason.
constexpr unsigned long kMsgRecalledStay = 0x230007dd;
constexpr unsigned long kMsgRecalledAndCancelledStay = 0x230007de;

// The record's fields that the request reads: the source element address,
// the medium and the library controller (the first 20 bytes).
constexpr size_t kRecordFieldsRead = 20;
constexpr int kPinnedForRecall = 0x20000000;
// Media movement's command bit that recalls a medium, and the audit
// operation of the command (the action command's recall).
constexpr int kRecallCommand = 2;
constexpr int kAuditRecall = 0x540000a4;
// The record of the cancellation: the media whose exports it cancelled.
constexpr int kAuditExportsCancelled = 0x540000b3;
constexpr int kParamBarcodes = 0x55000005;

// Why the operation failed: the text its reply carries when nothing stayed
// (empty for a failed media lookup and a pinned medium), and the reason a
// reply that names what stayed gives.
struct Failure {
  std::string answered;
  std::string reason;
};
Failure failure(std::string text) { return {text, text}; }

// What the operation did that stays whatever fails after it: the barcodes
// of the media recalled, in order, and whether the exports were cancelled.
struct Done {
  std::vector<std::string> recalled;
  bool cancelled = false;
};

// The operation of the request: recall each medium, then cancel the
// exports; on failure why, with DONE what stays; nothing on success.
std::optional<Failure> cancelExports(mm::request::Responder& responder, LibraryAccessScope& scope,
                                     const std::vector<int>& addresses, const std::vector<int>& mediaIds,
                                     int libraryControllerId, Done& done) {
  const mm::request::Identity& who = responder.identity();
  // The refusal of KIND/ID by SCOPE, logged; nothing when it may be acted on.
  const auto refusal = [&](LibraryAccessScope::Target kind, long id) -> std::optional<Failure> {
    const mm::request::Refusal refused = scope.check(kind, id, who);
    if (!refused) return std::nullopt;
    responder.log().error("%s", refused.text().c_str());
    return failure(refused.text());
  };
  // Why the request stopped after a command was kept: the commit point failed.
  const auto notKept = [&] { return failure(responder.text(kMsgNotKept)); };
  MMDebug debug(kControlTag);
  MMMediaDB media(debug);
  CTMEngine engine(debug);
  EvSecurityCheck check(who.sequence);
  mm::request::ExportLocations locations(check, who, static_cast<long>(check.getLocalDomionId()));
  mm::movement::EngineCommandRecords records(who.user);
  for (int mediaId : mediaIds) {
    MMMedia_t row;
    if (media.getInfo(mediaId, row) != 0) {
      char why[128];
      std::snprintf(why, sizeof why, "DB lookup for MediaId %lu failed. ", static_cast<unsigned long>(mediaId));
      responder.log().error("%s", why);
      return Failure{"", why};
    }
    if ((row.Attributes & kPinnedForRecall) != 0) {
      char why[128];
      std::snprintf(why, sizeof why, "Media [%lu] is marked pinned for recall action",
                    static_cast<unsigned long>(mediaId));
      responder.log().error("%s", why);
      return Failure{"", why};
    }
    if (std::optional<Failure> refused = refusal(LibraryAccessScope::Target::Media, mediaId)) return refused;
    if (const mm::request::Refusal refused = locations.byId(row.ExportLocationId)) {
      responder.log().error("%s", refused.text().c_str());
      return failure(refused.text());
    }
    if (engine.RunActionCommand(kRecallCommand, 0, mediaId, 0, nullptr) != 0)
      return failure(responder.failureText(engine));
    done.recalled.push_back(row.BarCode);
    records.writeMedium(kAuditRecall, 0, nullptr, mediaId);
    if (!records.keep(responder.log())) return notKept();
  }
  if (std::optional<Failure> refused = refusal(LibraryAccessScope::Target::LibraryController, libraryControllerId))
    return refused;
  KVMMDBLibInfo library;
  if (library.cancelExportForElementAddress(addresses, libraryControllerId, nullptr) == -1)
    return failure(responder.failureText(library));
  done.cancelled = true;
  // The media's barcodes as stored in the turn that writes the record.
  const int user = who.user;
  records.write("the exports cancelled", [user, mediaIds](mm::request::AuditRecord& record) {
    std::string barcodes;
    for (int mediaId : mediaIds) {
      char stored[EvMediaMgr::kMediaBarcodeSize];
      if (!barcodes.empty()) barcodes += ", ";
      barcodes += EvMediaMgr::getMediaBarcode(static_cast<uint32_t>(mediaId), stored);
    }
    record.operation(kAuditExportsCancelled, user)
        .entity(KvEntities::EntityType{}, 0)
        .param(kParamBarcodes, barcodes);
  });
  if (!records.keep(responder.log())) return notKept();
  for (int mediaId : mediaIds)
    if (std::optional<Failure> refused = refusal(LibraryAccessScope::Target::Media, mediaId)) return refused;
  if (media.resetAttributesForCancelExport(mediaIds, 1, nullptr) == -1) return failure(responder.failureText(media));
  return std::nullopt;
}

// The failure reply of operation CODE: WHY alone when nothing stayed;
// otherwise the media recalled (and the exports cancelled) that stay, then
// the reason (the stop, when a right withdrawn meanwhile stopped the
// request).
bool answerFailure(mm::request::Responder& responder, unsigned long code, const Done& done, const Failure& why) {
  if (done.recalled.empty()) return responder.answerOperation(code, kFailed, why.answered);
  std::string barcodes;
  for (const std::string& barcode : done.recalled) barcodes += (barcodes.empty() ? "" : ", ") + barcode;
  const std::string reason = responder.failureWording(why.reason);
  return responder.answerFailureSayingWhatStayed(
      code, done.cancelled ? responder.text(kMsgRecalledAndCancelledStay, barcodes, reason)
                           : responder.text(kMsgRecalledStay, barcodes, reason));
}

}  // namespace

bool EvMediaMgr::onMsgExportViewControl(MessageInfo* info) {
  mm::request::Responder responder(*this, kControlTag);
  const mm::request::Identity& who = responder.identity();
  std::vector<int> addresses;
  std::vector<int> mediaIds;
  int libraryControllerId = 0;
  long long domainId = 0;  // none named: this server's
  unsigned long operationCode = 0;
  // What the request's operations did that stays, the earlier operations'
  // included.
  Done done;
  mm::request::ElementWalk walk(*info);
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    switch (walk.type()) {
      case kExportRecord:
        if (!e.fits(kRecordFieldsRead)) {
          responder.log().error("An export record of %zu bytes is too short to be read", e.size());
          return answerFailure(responder, operationCode, done, failure(responder.text(mm::request::kMsgWalkCutShort)));
        }
        addresses.push_back(e.word(1));
        mediaIds.push_back(e.word(3));
        libraryControllerId = e.word(4);
        break;
      case kDomain:
        // Read whole, as given: a value past 32 bits names no domain of ours.
        domainId = static_cast<long long>(static_cast<long>(e.idNamed()));
        break;
      case kRowEnd: break;
      case kOperation: {
        operationCode = static_cast<unsigned int>(e.word(0));
        if (mediaIds.empty()) {
          responder.log().error("Operation [%lu] came before any export record", operationCode);
          return responder.answerOperation(operationCode, kFailed, responder.text(kMsgNoExportRecord, operationCode));
        }
        if (const std::optional<std::string> refused = responder.foreignDomainRefusal(domainId))
          return answerFailure(responder, operationCode, done, failure(*refused));
        LibraryAccessScope scope;
        if (const mm::request::Refusal refused = scope.guardDomain(*this, who)) {
          responder.log().error("%s", refused.text().c_str());
          return answerFailure(responder, operationCode, done, failure(refused.text()));
        }
        if (operationCode != kCancelExports) {
          char text[1025];
          std::snprintf(text, sizeof text, "Unsupported operation type [%lu] specified.", operationCode);
          responder.log().error("%s", text);
          return answerFailure(responder, operationCode, done, failure(text));
        }
        if (const std::optional<Failure> failed =
                cancelExports(responder, scope, addresses, mediaIds, libraryControllerId, done))
          return answerFailure(responder, operationCode, done, *failed);
        break;
      }
      default:
        responder.logUnprocessed(walk.type());
        break;
    }
  }
  if (walk.cutShort())
    return answerFailure(responder, operationCode, done, failure(responder.text(mm::request::kMsgWalkCutShort)));
  return responder.answerOperation(operationCode, kSucceeded, "");
}
