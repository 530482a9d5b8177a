// LibraryAccessScope: library ids whose guard passed, and the check of what
// a request changes against them; the libraries of an entity are read with
// MMEntityLibraryDB.
#include "gui_server/LibraryAccessScope.h"

#include <climits>
#include <vector>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/RequestTexts.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/security/SecurityRights.h"

namespace {

constexpr unsigned long kMsgNoLibraryRight = 0x23000700;  // user, library
constexpr unsigned long kMsgNoEntityRight = 0x23000705;   // user, entity

}  // namespace

void LibraryAccessScope::mark(const mm::request::Refusal& result) {
  checked_ = true;
  granted_ = !result;
  refusal_ = result.text();
}

mm::request::Refusal LibraryAccessScope::guard(EvMediaMgr& mgr, const mm::request::Identity& who, EvAlertEx& alert,
                                               long domainId, long libraryId) {
  mm::request::Refusal result = mgr.libraryRefusal(who, alert, domainId, libraryId);
  cover(result, libraryId);
  return result;
}

mm::request::Refusal LibraryAccessScope::admit(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId,
                                               long libraryId) {
  mm::request::Refusal result = mgr.libraryAdminRefusal(who, domainId, libraryId);
  cover(result, libraryId);
  return result;
}

void LibraryAccessScope::cover(const mm::request::Refusal& result, long libraryId) {
  mark(result);
  if (!result) {
    if (libraryId == 0) {
      domain_ = true;
    } else {
      libraries_.insert(libraryId);
    }
  }
}

mm::request::Refusal LibraryAccessScope::guardDomain(EvMediaMgr& mgr, const mm::request::Identity& who) {
  std::string refusal;
  mm::request::Refusal result;
  if (!mgr.canAdminLibraryMA(static_cast<unsigned long>(who.user),
                             static_cast<unsigned long>(mm::security::kLocalDomionId), 0, 0, who.locale, refusal))
    result = mm::request::Refusal::because(refusal);
  mark(result);
  if (!result) domain_ = true;
  return result;
}

mm::request::Refusal LibraryAccessScope::check(Target kind, long id, const mm::request::Identity& who) const {
  if (!granted_) return mm::request::Refusal::because(refusal_);
  const unsigned long user = static_cast<unsigned long>(who.user);
  std::vector<int> libraries;
  if (id > 0 && id <= INT_MAX) {
    MMDebug debug;
    MMEntityLibraryDB parts(debug);
    if (parts.getLibraries(kind, static_cast<int>(id), libraries) != 0) libraries.clear();
  }
  if (libraries.empty())
    return mm::request::Refusal::because(mm::request::locText(kMsgNoEntityRight, who.locale, user, id));
  for (int library : libraries) {
    if (!covers(library))
      return mm::request::Refusal::because(mm::request::locText(kMsgNoLibraryRight, who.locale, user, library));
  }
  return {};
}
