// Operations 73, 75, 77, 86 and 87 of the library control request: enable
// or disable a library controller, hand control to another controller,
// reset a controller, mark the library fixed and mark media logically
// exported.  Each runs only when the elements it needs came (else it does
// nothing and the walk goes on), asks the request's scope right before its
// platform call (87 also the manage right on a container it names by id
// and on the export location its text names, mm::request::ExportLocations),
// and answers its failure at once; the controller calls
// reach the hardware through platform/effects.  Inside a scheduled request
// (its transaction open) platform/effects refuses those calls, so 73, 75, 77
// and 87 fail there before anything reaches the hardware and the request's
// changes roll back: a switched controller cannot be taken back by a
// rollback.  Marking the library fixed writes its row and its audit record
// in the request transaction: a failure after the row (its library cannot
// be read back), or a later failure of the request, leaves neither.
#include "Db/Tbl/MMLibrary.h"
#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/mm/KVMMconfig.h"
#include "platform/mm/KVMMlcpInfo.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::librarycontrol {
namespace {

constexpr int kAuditLibraryState = 0x540001d3;
constexpr int kAuditMediaExported = 0x540000b2;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamExportLocation = 0x55000122;
constexpr int kParamMarkedFixed = 0x55000506;
constexpr int kParamControllerReset = 0x550005cf;
constexpr int kParamControllerName = 0x550005d0;
constexpr int kEntityLibrary = 9;

using Target = LibraryAccessScope::Target;

// Library types whose controllers may be enabled or disabled.
bool hasSwitchableControllers(int libraryType) {
  return libraryType == 1 || libraryType == 2 || libraryType == 4 || libraryType == 5;
}

}  // namespace

Step Request::enableController() {
  if (!hasSwitchableControllers(state_.word(kLibraryType)) || !state_.given(kLibraryController)) return Step::Next;
  const int controllerId = state_.word(kLibraryController);
  if (Step step = admitOperation(Target::LibraryController, controllerId); step != Step::Next) return step;
  KVMMlcpInfo controllers(1);
  if (controllers.setLcpEnabled(state_.word(kControllerEnable), controllerId) != 0)
    return failPlatform(controllers, false);
  return Step::Next;
}

Step Request::switchControl() {
  if (!state_.given(kSwitchFirst) || !state_.given(kSwitchSecond)) return Step::Next;
  const int from = state_.word(kSwitchFirst);
  const int to = state_.word(kSwitchSecond);
  if (Step step = admitOperation(Target::LibraryController, from); step != Step::Next) return step;
  if (Step step = admitOperation(Target::LibraryController, to); step != Step::Next) return step;
  KVMMlcpInfo controllers(1);
  if (controllers.switchControl(from, to) != 0) return failPlatform(controllers, false);
  return Step::Next;
}

Step Request::resetController() {
  if (!state_.given(kLibraryController)) return Step::Next;
  const int controllerId = state_.word(kLibraryController);
  if (Step step = admitOperation(Target::LibraryController, controllerId); step != Step::Next) return step;
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  KVMMlcpInfo controllers(1);
  if (controllers.resetController(controllerId) != 0) return failPlatform(controllers, false);
  // The controller stays reset even when its library cannot be read now.
  MMLibrary_t library;
  if (Step step = readLibrary(library); step != Step::Next) return step;
  const std::string name(state_.textAt(kLibraryController, 4));
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId(), kAuditLibraryState, who().user)
      .param(kParamLibraryName, library.AliasName)
      .param(kParamControllerName, name)
      .param(kParamControllerReset)
      .write();
  return Step::Next;
}

Step Request::markFixed() {
  if (!state_.given(kLibraryIdElement)) return Step::Next;
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  KVMMlibInfo libraries(1);
  libraries.setLibraryId(state_.libraryId());
  if (libraries.markLibraryFixed() == -1) return failPlatform(libraries, true);
  MMLibrary_t library;
  if (Step step = readLibrary(library); step != Step::Next) return step;
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId(), kAuditLibraryState, who().user)
      .param(kParamLibraryName, library.AliasName)
      .param(kParamMarkedFixed)
      .write();
  return Step::Next;
}

Step Request::markExported() {
  if (!state_.given(kLibraryIdElement) || !state_.given(kExportLocationText)) return Step::Next;
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  const std::string location(state_.textAt(kExportLocationText, 0));
  const int containerId = state_.given(kContainer) ? state_.word(kContainer) : 0;
  EvSecurityCheck check(who().sequence);
  // Media marked exported into a container named by its id change it: the
  // user must manage it; so must he the location the text names, where the
  // media are marked.
  if (containerId != 0)
    if (const mm::request::Refusal refused =
            EvMediaMgr::containerRefusal(check, who(), state_.word(kDomain), static_cast<unsigned int>(containerId)))
      return refuse(state_.operationCode, refused);
  int locationId = 0;
  if (const mm::request::Refusal refused =
          mm::request::ExportLocations(check, who(), state_.word(kDomain)).byName(location, locationId))
    return refuse(state_.operationCode, refused);
  KVMMconfig config(1);
  if (config.markMediaLogicallyExported(location.c_str(), state_.libraryId(), containerId) == -1) {
    responder_.log().error("%s", "Failed to perform the operation mark media exported");
    return failPlatform(config, false);
  }
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId(), kAuditMediaExported, who().user)
      .param(kParamLibraryName, libraryNameForRecord())
      .param(kParamExportLocation, location)
      .write();
  return Step::Next;
}

Step Request::readLibrary(MMLibrary_t& row) {
  if (libraryDB_.getInfo(state_.libraryId(), row, nullptr) == 0) return Step::Next;
  return failLibraryRead();
}

Step Request::failLibraryRead() {
  char failure[kTextSize];
  libraryDB_.getLastError(failure, sizeof failure);
  responder_.log().error("Could not get library properties for lib[%d] due to error[%d, %s]", state_.libraryId(),
                          libraryDB_.getDBError(), failure);
  return answer(state_.operationCode, 0, failure);
}

}  // namespace mm::librarycontrol
