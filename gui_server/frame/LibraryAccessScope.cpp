// LibraryAccessScope: library ids whose guard passed, and the check of what
// a request changes against them; the libraries of an entity are read with
// MMEntityLibraryDB.
#include "gui_server/frame/LibraryAccessScope.h"

#include <climits>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/security/SecurityRights.h"

namespace {

constexpr unsigned long kMsgNoLibraryRight = 0x23000700;  // user, library
constexpr unsigned long kMsgNoEntityRight = 0x23000705;   // user, entity
// An entity that another library holds: the entity, the library asked
// about, the library that holds it (the pattern's text: the pattern, that
// library).
constexpr unsigned long kMsgGroupElsewhere = 0x23000723;
constexpr unsigned long kMsgMediumElsewhere = 0x23000724;
constexpr unsigned long kMsgPatternElsewhere = 0x23000725;
constexpr unsigned long kMsgEntityElsewhere = 0x23000726;

mm::request::Refusal noEntity(const mm::request::Identity& who, long id) {
  return mm::request::Refusal::because(
      mm::request::locText(kMsgNoEntityRight, who.locale, static_cast<unsigned long>(who.user), id));
}

mm::request::Refusal noLibraryRight(const mm::request::Identity& who, int library) {
  return mm::request::Refusal::because(mm::request::locText(
      kMsgNoLibraryRight, who.locale, static_cast<unsigned long>(who.user), static_cast<unsigned long>(library)));
}

}  // namespace

void LibraryAccessScope::mark(const mm::request::Refusal& result) {
  checked_ = true;
  last_ = result;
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

mm::request::Refusal LibraryAccessScope::admitManage(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId,
                                                     long libraryId) {
  mm::request::Refusal result = mgr.libraryManageRefusal(who, domainId, libraryId);
  cover(result, libraryId);
  return result;
}

mm::request::Refusal LibraryAccessScope::admitMovement(EvSecurityCheck& check, const mm::request::Identity& who,
                                                       long domainId, long libraryId) {
  mm::request::Refusal result = EvMediaMgr::libraryMovementRefusal(check, who, domainId, libraryId);
  cover(result, libraryId);
  return result;
}

mm::request::Refusal LibraryAccessScope::admitShelf(EvSecurityCheck& check, const mm::request::Identity& who,
                                                    long domainId, long libraryId) {
  mm::request::Refusal result = EvMediaMgr::shelfMovementRefusal(check, who, domainId, libraryId);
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
      lastLibrary_ = libraryId;
    }
  }
}

mm::request::Refusal LibraryAccessScope::guardDomain(EvMediaMgr& mgr, const mm::request::Identity& who) {
  const mm::request::Refusal result = mgr.libraryRightRefusal(
      false, static_cast<unsigned long>(who.user), static_cast<unsigned long>(mm::security::kLocalDomionId), 0, 0,
      who.locale);
  mark(result);
  if (!result) domain_ = true;
  return result;
}

template <class Admit>
mm::request::Refusal LibraryAccessScope::admitEach(Target kind, long id, const mm::request::Identity& who,
                                                   Admit admit) {
  std::vector<int> libraries;
  if (mm::request::Refusal refused = librariesOf(kind, id, who, libraries)) return refused;
  for (int library : libraries) {
    if (covers(library)) continue;
    if (mm::request::Refusal refused = admit(library)) return refused;
  }
  return {};
}

mm::request::Refusal LibraryAccessScope::admitMovementOf(EvSecurityCheck& check, const mm::request::Identity& who,
                                                         long domainId, Target kind, long id) {
  return admitEach(kind, id, who, [&](int library) { return admitMovement(check, who, domainId, library); });
}

mm::request::Refusal LibraryAccessScope::admitManageOf(EvMediaMgr& mgr, const mm::request::Identity& who,
                                                       long domainId, Target kind, long id) {
  return admitEach(kind, id, who, [&](int library) { return admitManage(mgr, who, domainId, library); });
}

LibraryAccessScope::Read LibraryAccessScope::readLibraries(Target kind, long id, std::vector<int>& libraries) {
  libraries.clear();
  if (id <= 0 || id > INT_MAX) return Read::Named;
  MMDebug debug;
  MMEntityLibraryDB parts(debug);
  if (parts.getLibraries(kind, static_cast<int>(id), libraries) == 0) return Read::Done;
  libraries.clear();
  return Read::Unread;
}

mm::request::Refusal LibraryAccessScope::notRead(Read read, long id, const mm::request::Identity& who) {
  return read == Read::Unread ? mm::request::Refusal::readFailure(who.locale) : noEntity(who, id);
}

mm::request::Refusal LibraryAccessScope::librariesOf(Target kind, long id, const mm::request::Identity& who,
                                                     std::vector<int>& libraries) {
  const Read read = readLibraries(kind, id, libraries);
  if (read != Read::Done) return notRead(read, id, who);
  if (libraries.empty()) return noEntity(who, id);
  return {};
}

template <class Admitted>
mm::request::Refusal LibraryAccessScope::checkLibraries(Target kind, long id, const mm::request::Identity& who,
                                                        bool freePasses, Admitted admitted) const {
  if (last_) return last_;
  std::vector<int> libraries;
  const Read read = readLibraries(kind, id, libraries);
  if (read != Read::Done) return notRead(read, id, who);
  if (libraries.empty() && !freePasses) return noEntity(who, id);
  for (int library : libraries)
    if (mm::request::Refusal refused = admitted(library)) return refused;
  return {};
}

mm::request::Refusal LibraryAccessScope::within(Target kind, long id, long libraryId, int library,
                                                const mm::request::Identity& who) const {
  const unsigned long entity = static_cast<unsigned long>(id);
  const unsigned long asked = static_cast<unsigned long>(libraryId);
  const unsigned long holder = static_cast<unsigned long>(library);
  if (library != libraryId) {
    switch (kind) {
      case Target::SpareGroup:
        return mm::request::Refusal::because(
            mm::request::locText(kMsgGroupElsewhere, who.locale, entity, asked, holder));
      case Target::Media:
        return mm::request::Refusal::because(
            mm::request::locText(kMsgMediumElsewhere, who.locale, entity, asked, holder));
      case Target::BarcodePattern:
        return mm::request::Refusal::because(mm::request::locText(kMsgPatternElsewhere, who.locale, entity, holder));
      default:
        return mm::request::Refusal::because(
            mm::request::locText(kMsgEntityElsewhere, who.locale, entity, asked, holder));
    }
  }
  return covers(library) ? mm::request::Refusal() : noLibraryRight(who, library);
}

mm::request::Refusal LibraryAccessScope::check(Target kind, long id, const mm::request::Identity& who) const {
  if (last_) return last_;
  std::vector<int> libraries;
  const Read read = readLibraries(kind, id, libraries);
  if (read != Read::Done) return notRead(read, id, who);
  if (libraries.empty()) return noEntity(who, id);
  bool inCovered = false;
  for (int library : libraries) inCovered = inCovered || covers(library);
  for (int library : libraries) {
    if (covers(library)) continue;
    // Outside every library the request was admitted for: said so, never
    // taken for a right the user lacks (it was not asked).  An entity in
    // no library (0) needs the right on the whole domain.
    if (!inCovered && lastLibrary_ != 0 && library != 0) return within(kind, id, lastLibrary_, library, who);
    return noLibraryRight(who, library);
  }
  return {};
}

mm::request::Refusal LibraryAccessScope::checkWithin(Target kind, long id, long libraryId,
                                                     const mm::request::Identity& who) const {
  return checkLibraries(kind, id, who, false,
                        [&](int library) { return within(kind, id, libraryId, library, who); });
}

mm::request::Refusal LibraryAccessScope::checkWithinOrFree(Target kind, long id, long libraryId,
                                                           const mm::request::Identity& who) const {
  return checkLibraries(kind, id, who, true, [&](int library) { return within(kind, id, libraryId, library, who); });
}
