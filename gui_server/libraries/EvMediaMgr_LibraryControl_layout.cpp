// Operations 1, 2 and 16 of the library control request: add a mount path
// to a disk library, delete one or uninstall a library of type 9, and
// create a scratch pool with its barcode patterns.
//
// A removal's record and alert name the mount path or library removed,
// and the library, by their stored names, never by the element's text.
//
// Mount paths are added and removed through the media manager
// (platform/effects) and so are not run while the request's schedule is
// open.  The scratch pool and the association of its barcode patterns are
// one change of the request transaction: a failed association answers the
// plain failure reply, which says that no pool was created, and leaves
// none.  Each pattern linked must be free or used by the pool library's
// spare groups alone (one of another library's groups is refused before
// the pool is made).  Operations 1 and 16 answer with
// the new object's id and end the request; an open schedule, whose
// transaction holds the pool, is committed with the pool's record and
// alert before that answer (its level must not outlive the request).  A
// refused scratch pool's alert tells of the attempt: written at once.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/external/EvExternal.h"
#include "platform/mm/KVMMDBBarCodePatterns.h"
#include "platform/mm/KVMMDBSpareGroup.h"
#include "platform/mm/KVMMmountPath.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kMsgPoolCreated = 0x53000190;     // pool name
constexpr unsigned long kMsgMountPathAdded = 0x53000191;  // mount path name
constexpr unsigned long kMsgMountPathDeleted = 0x53000192;
constexpr unsigned long kMsgLibraryUninstalled = 0x53000193;  // library name
constexpr unsigned long kMsgChangeAudited = 0x230003b5;
constexpr unsigned long kMsgPatternsNotLinked = 0x23000728;  // database text
constexpr unsigned long kMsgCommitFailed = 0x4200000e;       // database text
constexpr int kAuditMountPathAdded = 0x5400006e;
constexpr int kAuditMountPathDeleted = 0x5400006f;
constexpr int kAuditLibraryUninstalled = 0x54000070;
constexpr int kAuditPoolCreated = 0x54000071;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamPoolName = 0x550000c1;
constexpr int kParamMountPathName = 0x550000c4;
constexpr int kEntityLibrary = 9;
constexpr int kEntityMountPath = 52;
constexpr long kRefusalCondition = 12;
constexpr int kScratchPool = 8182;
constexpr int kMediaTypeElement = 8179;
constexpr size_t kPoolNameOffset = 28;  // after seven 32-bit values

using Target = LibraryAccessScope::Target;

}  // namespace

Step Request::addMountPath() {
  if (!libraryTypeIn({3}) || !state_.given(kMountPath)) return Step::Next;
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  if (Step step = callsOutside("add a mount path"); step != Step::Next) return step;
  const std::string name(state_.textAt(kMountPath, 4));
  std::vector<char> nameCopy(name.begin(), name.end());
  nameCopy.push_back('\0');
  MMSMountpathInfo record;
  record.Int1 = record.Int2 = -1;
  record.Name3 = nameCopy.data();
  record.Int4 = record.Int5 = record.Int6 = record.Int7 = record.Int8 = record.Int9 = record.Int10 = -1;
  KVMMmountPath mountPath(record, 1);
  int newId = 0;
  if (mountPath.addMountPath(newId, state_.libraryId()) != 0) return failPlatform(mountPath, true);
  state_.alertComment += text(kMsgMountPathAdded, name);
  alert_.setComment(state_.changeAudited ? text(kMsgChangeAudited) : state_.alertComment);
  alert_.sendAlert(0, 0, 0);
  mm::request::AuditRecord(kEntityMountPath, newId, kAuditMountPathAdded, who().user)
      .param(kParamLibraryName, libraryNameForRecord())
      .param(kParamMountPathName, name)
      .write();
  return answerNewId(newId);
}

Step Request::removeMountPathOrLibrary() {
  // The record and the alert name what is removed, and its library, by
  // their stored names, read in the turn that decides on the removal (before
  // the call that lets others in): the element's text is only what the
  // request carried.
  char library[kTextSize];
  if (libraryTypeIn({3}) && state_.given(kMountPath)) {
    const int mountPathId = state_.word(kMountPath);
    if (Step step = admitOperation(Target::MountPath, mountPathId); step != Step::Next) return step;
    std::string name;
    if (const int code = EvExternal(0).getMountPathName(mountPathId, name); code != 0)
      nameNotRead(code, "the name of mount path [" + std::to_string(mountPathId) + "]");
    lookUpLibraryName(library);
    if (Step step = callsOutside("delete a mount path"); step != Step::Next) return step;
    KVMMmountPath mountPath(1);
    if (mountPath.delMountPath(mountPathId, false) != 0) return failPlatform(mountPath, true);
    state_.alertComment += text(kMsgMountPathDeleted, name);
    mm::request::AuditRecord(kEntityMountPath, mountPathId, kAuditMountPathDeleted, who().user)
        .param(kParamLibraryName, std::string(library))
        .param(kParamMountPathName, name)
        .write();
    return Step::Next;
  }
  if (!libraryTypeIn({9})) return Step::Next;
  const int libraryId = state_.word(kLibraryElement);
  if (Step step = admitOperation(Target::Library, libraryId); step != Step::Next) return step;
  EvMediaMgr::getLibraryName(static_cast<unsigned long>(static_cast<unsigned int>(libraryId)), library);
  if (Step step = callsOutside("uninstall the library"); step != Step::Next) return step;
  MMLibraryDB libraries(mmDebug_);
  if (libraries.uninstallLibrary(libraryId, nullptr) != 0) return failData(libraries);
  alertTellsOf(libraryId);
  state_.alertComment += text(kMsgLibraryUninstalled, std::string(library));
  mm::request::AuditRecord(kEntityLibrary, libraryId, kAuditLibraryUninstalled, who().user)
      .param(kParamLibraryName, std::string(library))
      .write();
  EvExternal external(0);
  if (external.isAutoRefreshSet() != 0) {
    std::vector<int> mediaAgents;
    external.getMAsforLibrary(state_.libraryId(), mediaAgents);
    external.sendAutoRefreshUpdateGUM(state_.libraryId(), static_cast<KvEntities::EntityType>(kEntityLibrary),
                                      info_->browserSessionId, &mediaAgents);
  }
  return Step::Next;
}

Step Request::createScratchPool() {
  if (!libraryTypeIn({1, 2, 4, 5, 8})) return Step::Next;
  const long libraryId = static_cast<unsigned int>(state_.libraryId());
  mm::request::Refusal refused;
  if (!libraryTypeIn({8})) {
    refused = mgr_.libraryAdminRefusal(who(), state_.word(kDomain), libraryId);
  } else {
    // The shelf right holds only for a library stored as a shelf library.
    EvSecurityCheck check(who().sequence);
    refused = EvMediaMgr::shelfMovementRefusal(check, who(), state_.word(kDomain), libraryId);
  }
  if (refused) {
    const std::string& refusal = refused.text();
    // The refusal ends the request: the guards' refusals held come first.
    raiseGuardAlerts(!refused.failed());
    // Rights that could not be read, or a library with no row, refuse no
    // right: no refusal alert.
    if (refused.deniesRight()) {
      EvAlertEx alert = alert_;
      alert.setCondition(kRefusalCondition);
      alert.setComment(refusal);
      alert.sendAlertAtOnce();
    }
    responder_.log().error("%s", refusal.c_str());
    return answer(state_.operationCode, 0, refusal);
  }
  // The pool's record: seven 32-bit values, then a name of 256 bytes that
  // need not end in a NUL (read within the record).
  const int poolLibrary = state_.word(kScratchPool, 1);
  const std::string name(state_.textAt(kScratchPool, kPoolNameOffset));
  if (Step step = admitOperation(Target::Library, poolLibrary); step != Step::Next) return step;
  std::vector<int> patterns;
  const auto listed = state_.lists.find(kPatternReference);
  if (listed != state_.lists.end())
    for (long long id : listed->second) patterns.push_back(static_cast<int>(id));
  // A pattern linked to the pool is then the pool library's: one that a
  // spare group of another library uses stays that library's alone.
  for (int pattern : patterns) {
    const mm::request::Refusal refused =
        state_.scope.checkWithinOrFree(Target::BarcodePattern, pattern, poolLibrary, who());
    if (refused) return refuse(state_.operationCode, refused);
  }
  MMSpareGroup_t row;
  name.copy(row.SpareGroupName, sizeof row.SpareGroupName - 1);
  row.LibraryId = poolLibrary;
  row.LowWaterMark = state_.word(kScratchPool, 2);
  row.SpareGroupType = state_.word(kScratchPool, 3);
  row.HighWaterMark = state_.word(kScratchPool, 4);
  row.Attributes = state_.word(kScratchPool, 5);
  row.MediaTypeId = state_.word(kScratchPool, 6);
  if (row.MediaTypeId == 0 && state_.word(kMediaTypeElement) != 0) row.MediaTypeId = state_.word(kMediaTypeElement);
  KVMMDBSpareGroup groups;
  int newId = 0;
  if (groups.createSpareGroup(row, newId, nullptr) == -1) return failData(groups);
  responder_.log().debug("Scratch Pool [%s] is created.", name.c_str());

  KVMMDBBarCodePatterns patternStore;
  if (patternStore.reassociatePatterns(patterns, newId, nullptr) != 0) {
    responder_.log().error("%s", "Unable to add barcode Pattern");
    // The failure undoes the pool with its patterns: the answer says no
    // pool was made.
    responder_.answerPlain(false, text(kMsgPatternsNotLinked, responder_.failureText(patternStore)));
    result_ = 0;  // the handler's answer to a failed association: false
    return Step::Answered;
  }
  state_.alertComment += text(kMsgPoolCreated, name);
  alert_.setComment(state_.changeAudited ? text(kMsgChangeAudited) : state_.alertComment);
  mm::request::AuditRecord(kEntityLibrary, poolLibrary, kAuditPoolCreated, who().user)
      .param(kParamLibraryName, libraryNameForRecord())
      .param(kParamPoolName, name)
      .write();
  alert_.sendAlert(0, 0, 0);
  // The request ends with this operation's answer: an open schedule's
  // transaction, which holds the pool with its record and alert, is
  // committed with them, as the answer reports the pool created.
  if (schedule_.isOpen() && !schedule_.commitHeld()) {
    responder_.log().error("%s", logText(kMsgCommitFailed, schedule_.error()).c_str());
    return failWalk(text(kMsgCommitFailed, schedule_.error()));
  }
  return answerNewId(newId);
}

}  // namespace mm::librarycontrol
