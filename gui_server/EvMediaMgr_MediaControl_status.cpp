// Status and attribute operations of the media control request: pinning
// and unpinning media.
//
// Each medium is checked against the request's scope before anything is
// changed; the media change in one statement, so a refusal or a failure
// leaves every medium as it was.  The audit record is written after the
// change (no transaction is open: at once).
#include <string>

#include "gui_server/EvMediaMgr_MediaControl.h"
#include "gui_server/RequestAudit.h"
#include "platform/text/KvTime.h"

namespace mm::mediacontrol {
namespace {

constexpr int kEntityMedia = 46;
constexpr int kAuditPin = 0x54000095;
constexpr int kAuditUnpin = 0x54000096;
constexpr int kParamPinTime = 0x550000c8;
constexpr int kParamBarcodes = 0x55000005;
constexpr int kPinBit = 0x1000000;  // of the display attributes

}  // namespace

Step Request::pinMedia() {
  if (state_.media.empty()) return Step::Next;
  for (long long id : state_.media) {
    const Step admitted = admitMedium(id);
    if (admitted != Step::Next) return admitted;
  }
  rebuildBarcodeList();
  const bool pin = (state_.word(kDisplayAttributes) & kPinBit) != 0;
  const int pinTime = state_.word(kPinTime);
  if (mediaDB_.setMediaPinned(state_.media, pin, pinTime) != 0) {
    const int code = mediaDB_.getErrorCode();
    responder_.log().error("setMediaPinned failed. Error Code: %d", code);
    char buffer[1024];
    mgr_.getLocalizedErrorString(code, buffer, sizeof buffer);
    return answer(0, buffer);
  }
  mm::request::AuditRecord audit(kEntityMedia, static_cast<int>(state_.media.front()), pin ? kAuditPin : kAuditUnpin,
                                 who().user);
  if (pin) {
    char time[kKvTimeTextSize];
    audit.param(kParamPinTime, std::string(KvTime(pinTime, time, 0)));
  }
  audit.param(kParamBarcodes, state_.barcodeList).write();
  return Step::Next;
}

}  // namespace mm::mediacontrol
