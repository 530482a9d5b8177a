// The summary page area: the summary of a storage entity that the get
// handlers of other areas add to their replies (GetMMSummaryPage) or read
// as XML (GetMMSummaryPageXML).  The summary type chooses one of seventeen
// summary procedures, each read as one XML text through SprocWrapper on no
// transaction of its own.  Nothing is registered here: the operations are
// called by the handlers, never by the host.
#include "gui_server/storage/EvMediaMgr_SummaryPage.h"

#include <string>

#include "Db/Proc/MMSummPageGetAssignedMedia.h"
#include "Db/Proc/MMSummPageGetContainer.h"
#include "Db/Proc/MMSummPageGetDrive.h"
#include "Db/Proc/MMSummPageGetDrivePool.h"
#include "Db/Proc/MMSummPageGetExportedMedia.h"
#include "Db/Proc/MMSummPageGetExportsInProgress.h"
#include "Db/Proc/MMSummPageGetHMActions.h"
#include "Db/Proc/MMSummPageGetHMPolicies.h"
#include "Db/Proc/MMSummPageGetLibraries.h"
#include "Db/Proc/MMSummPageGetMA.h"
#include "Db/Proc/MMSummPageGetMADetails.h"
#include "Db/Proc/MMSummPageGetMagLibrary.h"
#include "Db/Proc/MMSummPageGetMediaByGroup.h"
#include "Db/Proc/MMSummPageGetMediaInLibrary.h"
#include "Db/Proc/MMSummPageGetShelfLibraries.h"
#include "Db/Proc/MMSummPageGetSlots.h"
#include "Db/Proc/MMSummPageGetTapeLibrary.h"
#include "Db/SprocWrapper.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvEvent.h"
#include "platform/msg/MessageClasses.h"

namespace mm::summary {

namespace {

// The framework's start as the summary operations make it: around a
// generic response of their own, destroyed at once.
int startFramework() {
  KVGui::GenericResp message;
  return VLMessageBase::Initialize();
}

}  // namespace

bool FrameworkStart::ensure(const char* tag, StartFunction start) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (done_) return true;
  if ((start ? start : &startFramework)() != 0) {
    EvDebug().Debug(tag, "VLMessageBase init failed");
    return false;
  }
  done_ = true;
  return true;
}

void FrameworkStart::resetForTest() {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ = false;
}

FrameworkStart& isVLMsgbaseInit() {
  static FrameworkStart flag;
  return flag;
}

FrameworkStart& isVLMsgbaseInit_XML() {
  static FrameworkStart flag;
  return flag;
}

}  // namespace mm::summary

namespace {

const char kPageTag[] = "EvMediaMgr::GetMMSummaryPage";
const char kXmlTag[] = "EvMediaMgr::GetMMSummaryPageXML";

constexpr unsigned long kSummaryPageElement = 9310;
constexpr unsigned long kSummaryStatusElement = 9311;

// The inputs of a summary procedure; each procedure takes the user and the
// locale, then what its table row says.
struct SummaryInputs {
  int user;
  int locale;
  int id;
  int flag;
};

// What one run of a summary procedure gave: the wrapper's status (0 also
// when no procedure ran) and a copy of its error text.
struct SummaryRun {
  bool known = true;
  int status = 0;
  std::string error;
};

template <typename F, typename F_t, typename... Ints>
SummaryRun runProcedure(const char* tag, std::string& xml, Ints... inputs) {
  SprocWrapper<F, F_t> sp(tag, nullptr);
  sp.getCursor()->setValues(inputs...);
  SummaryRun run;
  run.status = sp.getXMLFromCursor(xml, nullptr, false, true);
  run.error = sp.getErrorString();
  return run;
}

// Runs the summary procedure of TYPE into XML (left as it was when it gives
// no text); a type without one gives known false and runs nothing.
SummaryRun runSummary(const char* tag, unsigned int type, const SummaryInputs& in, std::string& xml) {
  switch (type) {
    case 1021:
      return runProcedure<MMSummPageGetMA, MMSummPageGetMA_t>(tag, xml, in.user, in.locale);
    case 1043:
      if (in.id == 0) return runProcedure<MMSummPageGetLibraries, MMSummPageGetLibraries_t>(tag, xml, in.user, in.locale);
      return runProcedure<MMSummPageGetMADetails, MMSummPageGetMADetails_t>(tag, xml, in.user, in.locale, in.id);
    case 1044:
      if (in.flag != 0)
        return runProcedure<MMSummPageGetMediaInLibrary, MMSummPageGetMediaInLibrary_t>(tag, xml, in.user, in.locale,
                                                                                        in.id);
      return runProcedure<MMSummPageGetTapeLibrary, MMSummPageGetTapeLibrary_t>(tag, xml, in.user, in.locale, in.id);
    case 1046:
      return runProcedure<MMSummPageGetDrivePool, MMSummPageGetDrivePool_t>(tag, xml, in.user, in.locale, in.id);
    case 1090:
      return runProcedure<MMSummPageGetDrive, MMSummPageGetDrive_t>(tag, xml, in.user, in.locale, in.id);
    case 1091:
      return runProcedure<MMSummPageGetMediaByGroup, MMSummPageGetMediaByGroup_t>(tag, xml, in.user, in.locale, in.id);
    case 1114:
      return runProcedure<MMSummPageGetHMActions, MMSummPageGetHMActions_t>(tag, xml, in.user, in.locale, in.id);
    case 1115:
      return runProcedure<MMSummPageGetHMPolicies, MMSummPageGetHMPolicies_t>(tag, xml, in.user, in.locale);
    case 1129:
      return runProcedure<MMSummPageGetContainer, MMSummPageGetContainer_t>(tag, xml, in.user, in.locale, in.id);
    case 1139:
      return runProcedure<MMSummPageGetShelfLibraries, MMSummPageGetShelfLibraries_t>(tag, xml, in.user, in.locale);
    case 1143:
      return runProcedure<MMSummPageGetExportsInProgress, MMSummPageGetExportsInProgress_t>(tag, xml, in.user,
                                                                                            in.locale, in.id);
    case 1144:
      return runProcedure<MMSummPageGetSlots, MMSummPageGetSlots_t>(tag, xml, in.user, in.locale, in.id, in.flag);
    case 8054:
      return runProcedure<MMSummPageGetAssignedMedia, MMSummPageGetAssignedMedia_t>(tag, xml, in.user, in.locale,
                                                                                    in.id);
    case 8084:
      return runProcedure<MMSummPageGetMagLibrary, MMSummPageGetMagLibrary_t>(tag, xml, in.user, in.locale, in.id);
    case 8245:
      return runProcedure<MMSummPageGetExportedMedia, MMSummPageGetExportedMedia_t>(tag, xml, in.user, in.locale,
                                                                                    in.id);
    default:
      return SummaryRun{false, 0, {}};
  }
}

// The inputs of the request INFO: its user, and the locale that an event
// takes from its sequence number.
SummaryInputs inputsOf(const char* tag, const MessageInfo* info, unsigned int id, unsigned int flag) {
  EvEvent event(tag);
  event.setLocaleId(info->header.sequenceNumber);
  return {info->userId, static_cast<int>(event.getLocaleId()), static_cast<int>(id), static_cast<int>(flag)};
}

}  // namespace

bool EvMediaMgr::GetMMSummaryPage(MessageInfo* info, unsigned int type, unsigned int id, unsigned int flag) {
  if (!mm::summary::isVLMsgbaseInit().ensure(kPageTag)) return false;
  std::string xml;
  const SummaryRun run = runSummary(kPageTag, type, inputsOf(kPageTag, info, id, flag), xml);
  if (!run.known) EvDebug().Debug(kPageTag, "Unknown type [%d]", static_cast<int>(type));
  if (run.status != 0) {
    EvDebug().Error(kPageTag, "Failed to get DB data: %s", run.error.c_str());
    return false;
  }
  if (!xml.empty()) {
    const int status = run.status;
    add(kSummaryPageElement, xml.data(), static_cast<unsigned long>(xml.size()));
    add(kSummaryStatusElement, &status, sizeof status);
  }
  return true;
}

bool EvMediaMgr::GetMMSummaryPageXML(MessageInfo* info, unsigned int type, std::string& xml, unsigned int id,
                                     unsigned int flag) {
  if (!mm::summary::isVLMsgbaseInit_XML().ensure(kXmlTag)) return false;
  if (type != 1044 && type != 1046 && type != 1090 && type != 8084) {
    EvDebug().Debug(kXmlTag, "Cannot fetch summary. Unknown type [%d] passed.", static_cast<int>(type));
    return true;
  }
  const SummaryRun run = runSummary(kXmlTag, type, inputsOf(kXmlTag, info, id, flag), xml);
  if (run.status != 0) {
    EvDebug().Error(kXmlTag, "Failed to get DB data: %s", run.error.c_str());
    return false;
  }
  return true;
}
