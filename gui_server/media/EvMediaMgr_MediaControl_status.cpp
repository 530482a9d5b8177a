// Status and attribute operations of the media control request: media
// properties (15), status marks (43, 66, 91, 147), the erasable state of
// media sides (73), scratch marks by barcode (123), prevent reuse and
// recycle (127, 130), pinning and unpinning (140) and the clear of an
// attribute (151).
//
// Each medium is checked against the request's scope before anything is
// changed.  Every operation here changes rows only, in the request
// transaction: a refusal or a failure part-way leaves every medium as it
// was (the properties' export location, container and description are one
// change).  Audit records are written after the change, held with it.  One
// exception: prevent reuse and recycle go on past a medium that is not
// done, and when some are done they stay, with their record, at a named
// commit point before the failure answer counts them.
#include <string>

#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "platform/log/EvEvent.h"
#include "platform/mm/KVMMDBMediaInfo.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mmdb/MMMediaSideDB.h"
#include "platform/movement/KVMMContainer.h"
#include "platform/text/KvTime.h"
#include "Db/Proc/MMS2PreventMediaReuse.h"

namespace mm::mediacontrol {

using namespace common;

namespace {

constexpr int kAuditPin = 0x54000095;
constexpr int kAuditUnpin = 0x54000096;
constexpr int kAuditProperties = 0x54000037;
constexpr int kAuditClearAttribute = 0x540000ba;
constexpr int kAuditPreventReuse = 0x54000049;
constexpr int kAuditRecycle = 0x5400004a;
constexpr int kParamPinTime = 0x550000c8;
constexpr int kParamNewBarcode = 0x550000c5;
constexpr int kParamLocation = 0x550000c6;
constexpr int kParamContainer = 0x550000c7;
constexpr int kParamDescription = 0x55000201;
constexpr int kPinBit = 0x1000000;  // of the display attributes
constexpr int kClearedAttribute = 0x10000000;
constexpr unsigned long kMsgNoneReused = 0x23000399;
constexpr unsigned long kMsgNoneRecycled = 0x2300039b;
constexpr unsigned long kMsgSomeReused = 0x2300039a;    // done, listed
constexpr unsigned long kMsgSomeRecycled = 0x2300039c;  // done, listed
constexpr int kMaxErasableState = 2;

// The status each marking code sets and its audit operation.
struct StatusMark {
  unsigned int code;
  int status;
  int audit;
};
constexpr StatusMark kStatusMarks[] = {
    {43, 2, 0x54000038}, {66, 4, 0x5400003a}, {91, 7, 0x5400003b}, {147, 5, 0x54000039}};

// Full (2) and appendable (7) are no marks for a spare medium.
bool refusedForSpare(int status) { return status == 2 || status == 7; }

// The medium a record of MEDIA's change names: the first listed medium the
// operation acts on (an element naming medium 0 names none); 0 when none.
int namedMedium(const std::vector<long long>& media) {
  for (long long id : media)
    if (id != 0) return static_cast<int>(id);
  return 0;
}

}  // namespace

Step Request::changeProperties() {
  if (Step step = admitMedia(); step != Step::Next) return step;
  if (Step step = admitNamedLocation(); step != Step::Next) return step;
  if (state_.given(kContainer))
    if (Step step = admitContainer(); step != Step::Next) return step;
  // The container the request names may be a new one.
  if (Step step = created(); step != Step::Next) return step;
  std::vector<MediaIdInfo> records = mediaRecords(true);
  mm::request::AuditRecord audit(KvEntities::EntityType{}, 0, kAuditProperties, who().user);
  if (!state_.media.empty()) audit.entity(static_cast<KvEntities::EntityType>(kEntityMedia), namedMedium(state_.media));
  audit.param(kParamBarcodes, state_.barcodeList);
  bool changed = false;
  const bool locationGiven = state_.given(kExportLocation);
  const std::string location = state_.textAt(kExportLocation);
  KVMMmedInfo media(1);
  if (state_.media.size() <= 1) {
    const bool barcodeGiven = !state_.barcodes.empty();
    const std::string barcode = barcodeGiven ? state_.barcodes.back() : std::string();
    if (media.updateMediaInfo(static_cast<int>(state_.lastMedium), barcodeGiven ? barcode.c_str() : nullptr,
                              locationGiven ? location.c_str() : nullptr) != 0)
      return failPlatform(media);
    // Two nulls change nothing: no record claims a change.
    changed = barcodeGiven || locationGiven;
    if (barcodeGiven) audit.param(kParamNewBarcode, barcode);
    if (locationGiven) audit.param(kParamLocation, location);
  } else if (locationGiven) {
    if (media.setExportLocation(records.data(), static_cast<int>(records.size()), location.c_str()) != 0)
      return failPlatform(media);
    changed = true;
    audit.param(kParamLocation, location);
  }
  if (state_.given(kContainer)) {
    KVMMContainer containers(1);
    if (containers.setMediaContainer(records.data(), static_cast<int>(records.size()), state_.containerId) != 0)
      return failPlatform(containers);
    changed = true;
    audit.param(kParamContainer, state_.containerName);
  }
  if (state_.descriptionGiven) {
    KVMMDBMediaInfo mediaInfo;
    if (mediaInfo.setDescription(static_cast<int>(state_.lastMedium), state_.description.c_str(), nullptr) == -1)
      return failData(mediaInfo);
    changed = true;
    audit.param(kParamDescription);
  }
  if (changed) audit.write();
  return Step::Next;
}

Step Request::markStatus() {
  if (state_.media.empty()) return Step::Next;
  const StatusMark* mark = nullptr;
  for (const StatusMark& m : kStatusMarks)
    if (m.code == state_.operationCode) mark = &m;
  if (Step step = admitMedia(); step != Step::Next) return step;
  std::vector<MediumFacts> facts;
  std::vector<MediaIdInfo> records = mediaRecords(true, &facts);
  if (refusedForSpare(mark->status)) {
    for (size_t i = 0; i < records.size(); ++i) {
      if (!facts[i].read || facts[i].isInMediaGroup != 0) continue;
      char failure[1024];
      std::snprintf(failure, sizeof failure, "Cannot mark spare media [%s] to full or appendable.", records[i].BarCode);
      responder_.log().debug("%s", failure);
      return answer(0, failure);
    }
  }
  mm::request::AuditRecord audit(kEntityMedia, namedMedium(state_.media), mark->audit, who().user);
  audit.param(kParamBarcodes, state_.barcodeList);
  KVMMmedInfo media(1);
  if (media.markMediaStatus(records.data(), static_cast<int>(records.size()), static_cast<VolumeFlags>(mark->status)) !=
      0)
    return failPlatform(media);
  audit.write();
  return Step::Next;
}

Step Request::setErasableState() {
  if (!state_.given(kErasableState)) return Step::Next;
  const int state = state_.word(kErasableState);
  if (state > kMaxErasableState) {
    responder_.log().error("Not support Media Erasable state [%d].", state);
    return answer(0, "");
  }
  if (Step step = admitMedia(); step != Step::Next) return step;
  // The sides' states are changes of the request transaction: a failure
  // answered leaves every side as it was.
  MMMediaSideDB sides(mmDebug_);
  for (long long mediaId : state_.media) {
    MMMediaSide_t* list = nullptr;
    int count = 0;
    if (sides.getListByMid(static_cast<int>(mediaId), list, count) != 0) {
      char error[1024];
      sides.getLastError(error, sizeof error);
      responder_.log().error("Unable to get Meida Side List for Media [%ld] due to Error [%s].",
                             static_cast<long>(mediaId), error);
      return answer(0, error);
    }
    for (int i = 0; i < count; ++i) {
      if (sides.setErasableState(list[i].MediaSideId, static_cast<EraseStateFlags>(state)) != 0) {
        MMMediaSideDB::DeleteList(list);
        char error[1024];
        sides.getLastError(error, sizeof error);
        responder_.log().error("Unable to set Media Erasable for Media [%ld] due to Error [%s].",
                               static_cast<long>(mediaId), error);
        return answer(0, error);
      }
    }
    MMMediaSideDB::DeleteList(list);
  }
  return Step::Next;
}

Step Request::markScratch() {
  if (!state_.barcodesGiven) return Step::Next;
  KVMMlibInfo library(1);
  library.setLibraryId(state_.libraryId);
  if (library.setScratch(state_.barcodes) != 0) return failPlatform(library);
  return Step::Next;
}

Step Request::preventReuseOrRecycle() {
  if (!state_.given(kSpareGroup) || state_.media.empty()) return Step::Next;
  const bool prevent = state_.operationCode == 127;
  const int spareGroup = state_.word(kSpareGroup);
  if (Step step = admitMedia(); step != Step::Next) return step;
  if (spareGroup != 0)
    if (Step step = admitOwnGroup(spareGroup); step != Step::Next) return step;
  std::string barcodes;
  long long lastDone = 0;
  int done = 0;
  for (long long mediaId : state_.media) {
    bool ok = false;
    if (prevent) {
      MMS2PreventMediaReuse procedure(nullptr);
      procedure.setValues(static_cast<int>(mediaId), spareGroup);
      if (getOneRow(&procedure, false, -1, 0) != 0) {
        responder_.log().error("%s", "Database error while executing the cursor to prevent media reuse");
      } else if (const int code = procedure.getDataPtr()->ErrorCode; code != 0) {
        responder_.log().error("MMS2PreventMediaReuse returned errorcode %d", code);
      } else {
        ok = true;
      }
    } else {
      ok = mediaDB_.setRecycleSpareGroup(static_cast<int>(mediaId), spareGroup) == 0;
    }
    if (!ok) continue;
    ++done;
    lastDone = mediaId;
    const std::string barcode = barcodeOf(mediaId);
    if (!barcodes.empty()) barcodes += ", ";
    barcodes += barcode;
  }
  const int listed = static_cast<int>(state_.media.size());
  if (done > 0)
    mm::request::AuditRecord(kEntityMedia, static_cast<int>(lastDone), prevent ? kAuditPreventReuse : kAuditRecycle,
                             who().user)
        .param(kParamBarcodes, barcodes)
        .write();
  if (done == listed) return Step::Next;
  // Some media done: they keep their change with their record at a named
  // commit point, and the failure answer counts them.  In a scheduled
  // request the schedule's transaction holds them, which the failure rolls
  // back: then, as when the commit fails, none stays and the answer says so.
  if (done > 0 && !scheduleOpen() &&
      mm::request::commitPoint(responder_.log(), "the media done keep their change and record") == 0) {
    responder_.log().error("%d of %d media were done; those done stay changed", done, listed);
    return answer(0, text(prevent ? kMsgSomeReused : kMsgSomeRecycled, done, listed));
  }
  responder_.log().error("%d of %d media were done; the failure leaves none changed", done, listed);
  return answer(0, text(prevent ? kMsgNoneReused : kMsgNoneRecycled));
}

Step Request::pinMedia() {
  if (state_.media.empty()) return Step::Next;
  if (Step step = admitMedia(); step != Step::Next) return step;
  rebuildBarcodeList();
  const bool pin = (state_.word(kDisplayAttributes) & kPinBit) != 0;
  const int pinTime = state_.word(kPinTime);
  if (mediaDB_.setMediaPinned(state_.media, pin, pinTime) != 0) {
    const int code = mediaDB_.getErrorCode();
    responder_.log().error("setMediaPinned failed. Error Code: %d", code);
    char buffer[1024];
    mediaDB_.getLastError(buffer, sizeof buffer);  // kept when the code has no text of its own
    mgr_.getLocalizedErrorString(code, buffer, sizeof buffer);
    return answer(0, buffer);
  }
  mm::request::AuditRecord audit(kEntityMedia, namedMedium(state_.media), pin ? kAuditPin : kAuditUnpin,
                                 who().user);
  if (pin) {
    char time[kKvTimeTextSize];
    audit.param(kParamPinTime, std::string(KvTime(pinTime, time, 0)));
  }
  audit.param(kParamBarcodes, state_.barcodeList).write();
  return Step::Next;
}

Step Request::clearAttribute() {
  if (state_.media.empty()) return Step::Next;
  if (Step step = admitMedia(); step != Step::Next) return step;
  state_.barcodeList.clear();
  for (long long mediaId : state_.media) {
    if (const int result = mediaDB_.setMediaAttributes(static_cast<int>(mediaId), kClearedAttribute, 0); result != 0) {
      const int code = mediaDB_.getErrorCode();
      responder_.log().error("setMediaAttributes failed for media [%lu]. Error Code: %d",
                             static_cast<unsigned long>(mediaId), code);
      char buffer[1024];
      mediaDB_.getLastError(buffer, sizeof buffer);
      mgr_.getLocalizedErrorString(code, buffer, sizeof buffer);
      return answer(0, buffer);
    }
    const std::string barcode = barcodeOf(mediaId);
    if (!state_.barcodeList.empty()) state_.barcodeList += ", ";
    state_.barcodeList += barcode;
  }
  mm::request::AuditRecord(kEntityMedia, namedMedium(state_.media), kAuditClearAttribute, who().user)
      .param(kParamBarcodes, state_.barcodeList)
      .write();
  return Step::Next;
}

}  // namespace mm::mediacontrol
