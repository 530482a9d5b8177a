// Operations 73, 75, 77, 86 and 87 of the library control request: enable
// or disable a library controller, hand control to another controller,
// reset a controller, mark the library fixed and mark media logically
// exported.  Each runs only when the elements it needs came (else it does
// nothing and the walk goes on), asks the request's scope right before its
// platform call, and answers its failure at once; the controller calls
// reach the hardware through platform/effects.  Inside a scheduled request
// (its transaction open) platform/effects refuses those calls, so 73, 75, 77
// and 87 fail there before anything reaches the hardware and the request's
// changes roll back: a switched controller cannot be taken back by a
// rollback.
#include "Db/Tbl/MMLibrary.h"
#include "gui_server/EvMediaMgr_LibraryControl.h"
#include "gui_server/RequestAudit.h"
#include "platform/mm/KVMMconfig.h"
#include "platform/mm/KVMMlcpInfo.h"
#include "platform/mm/KVMMlibInfo.h"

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
  if (!hasSwitchableControllers(m_state.word(kLibraryType)) || !m_state.given(kLibraryController)) return Step::Next;
  const int controllerId = m_state.word(kLibraryController);
  if (Step step = admitOperation(Target::LibraryController, controllerId); step != Step::Next) return step;
  KVMMlcpInfo controllers(1);
  if (controllers.setLcpEnabled(m_state.word(kControllerEnable), controllerId) != 0)
    return failPlatform(controllers, false);
  return Step::Next;
}

Step Request::switchControl() {
  if (!m_state.given(kSwitchFirst) || !m_state.given(kSwitchSecond)) return Step::Next;
  const int from = m_state.word(kSwitchFirst);
  const int to = m_state.word(kSwitchSecond);
  if (Step step = admitOperation(Target::LibraryController, from); step != Step::Next) return step;
  if (Step step = admitOperation(Target::LibraryController, to); step != Step::Next) return step;
  KVMMlcpInfo controllers(1);
  if (controllers.switchControl(from, to) != 0) return failPlatform(controllers, false);
  return Step::Next;
}

Step Request::resetController() {
  if (!m_state.given(kLibraryController)) return Step::Next;
  const int controllerId = m_state.word(kLibraryController);
  if (Step step = admitOperation(Target::LibraryController, controllerId); step != Step::Next) return step;
  if (Step step = admitOperation(Target::Library, m_state.libraryId()); step != Step::Next) return step;
  KVMMlcpInfo controllers(1);
  if (controllers.resetController(controllerId) != 0) return failPlatform(controllers, false);
  // The controller stays reset even when its library cannot be read now.
  MMLibrary_t library;
  if (Step step = readLibrary(library); step != Step::Next) return step;
  const std::string name(m_state.textAt(kLibraryController, 4));
  mm::request::AuditRecord(kEntityLibrary, m_state.libraryId(), kAuditLibraryState, who().user)
      .param(kParamLibraryName, library.AliasName)
      .param(kParamControllerName, name)
      .param(kParamControllerReset)
      .write();
  return Step::Next;
}

Step Request::markFixed() {
  if (!m_state.given(kLibraryIdElement)) return Step::Next;
  if (Step step = admitOperation(Target::Library, m_state.libraryId()); step != Step::Next) return step;
  KVMMlibInfo libraries(1);
  libraries.setLibraryId(m_state.libraryId());
  if (libraries.markLibraryFixed() == -1) return failPlatform(libraries, true);
  MMLibrary_t library;
  if (Step step = readLibrary(library); step != Step::Next) return step;
  mm::request::AuditRecord(kEntityLibrary, m_state.libraryId(), kAuditLibraryState, who().user)
      .param(kParamLibraryName, library.AliasName)
      .param(kParamMarkedFixed)
      .write();
  return Step::Next;
}

Step Request::markExported() {
  if (!m_state.given(kLibraryIdElement) || !m_state.given(kExportLocationText)) return Step::Next;
  if (Step step = admitOperation(Target::Library, m_state.libraryId()); step != Step::Next) return step;
  const std::string location(m_state.textAt(kExportLocationText, 0));
  const int containerId = m_state.given(kContainer) ? m_state.word(kContainer) : 0;
  KVMMconfig config(1);
  if (config.markMediaLogicallyExported(location.c_str(), m_state.libraryId(), containerId) == -1) {
    m_responder.log().error("%s", "Failed to perform the operation mark media exported");
    return failPlatform(config, false);
  }
  mm::request::AuditRecord(kEntityLibrary, m_state.libraryId(), kAuditMediaExported, who().user)
      .param(kParamLibraryName, m_state.libraryName)
      .param(kParamExportLocation, location)
      .write();
  return Step::Next;
}

Step Request::readLibrary(MMLibrary_t& row) {
  if (m_libraryDB.getInfo(m_state.libraryId(), row, nullptr) == 0) return Step::Next;
  char failure[kTextSize];
  m_libraryDB.getLastError(failure, sizeof failure);
  m_responder.log().error("Could not get library properties for lib[%d] due to error[%d, %s]", m_state.libraryId(),
                          m_libraryDB.getDBError(), failure);
  return answer(m_state.operationCode, 0, failure);
}

}  // namespace mm::librarycontrol
