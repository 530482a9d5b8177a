// LibraryAccessScope: library ids whose guard passed, each with its guard's
// question to ask again once the request transaction ended, and the check
// of what a request changes against them; the libraries of an entity are
// read with MMEntityLibraryDB.
#include "gui_server/frame/LibraryAccessScope.h"

#include <climits>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/RequestTran.h"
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
  return admitWith(libraryId, [&mgr, who, &alert, domainId, libraryId] {
    return mgr.libraryRefusal(who, alert, domainId, libraryId);
  });
}

mm::request::Refusal LibraryAccessScope::admit(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId,
                                               long libraryId) {
  return admitWith(libraryId,
                   [&mgr, who, domainId, libraryId] { return mgr.libraryAdminRefusal(who, domainId, libraryId); });
}

mm::request::Refusal LibraryAccessScope::admitManage(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId,
                                                     long libraryId) {
  return admitWith(libraryId,
                   [&mgr, who, domainId, libraryId] { return mgr.libraryManageRefusal(who, domainId, libraryId); });
}

mm::request::Refusal LibraryAccessScope::admitMovement(EvSecurityCheck& check, const mm::request::Identity& who,
                                                       long domainId, long libraryId) {
  return admitWith(libraryId, [&check, who, domainId, libraryId] {
    return EvMediaMgr::libraryMovementRefusal(check, who, domainId, libraryId);
  });
}

mm::request::Refusal LibraryAccessScope::admitShelf(EvSecurityCheck& check, const mm::request::Identity& who,
                                                    long domainId, long libraryId) {
  return admitWith(libraryId, [&check, who, domainId, libraryId] {
    return EvMediaMgr::shelfMovementRefusal(check, who, domainId, libraryId);
  });
}

mm::request::Refusal LibraryAccessScope::guardDomain(EvMediaMgr& mgr, const mm::request::Identity& who) {
  return admitWith(0, [&mgr, who] {
    return mgr.libraryRightRefusal(false, static_cast<unsigned long>(who.user),
                                   static_cast<unsigned long>(mm::security::kLocalDomionId), 0, 0, who.locale);
  });
}

mm::request::Refusal LibraryAccessScope::admitWith(long libraryId, Ask ask) {
  // The count before the question: a transaction that ended while it was
  // asked has the pass asked again at the next check.
  const uint64_t askedAt = mm::db::requestTransactionEnds();
  mm::request::Refusal result = ask();
  mark(result);
  if (!result) {
    if (libraryId == 0) {
      domain_ = Pass{std::move(ask), askedAt};
    } else {
      libraries_[libraryId] = Pass{std::move(ask), askedAt};
      lastLibrary_ = libraryId;
    }
  }
  return result;
}

bool LibraryAccessScope::holds(Pass& pass, mm::request::Refusal& refused) {
  const uint64_t now = mm::db::requestTransactionEnds();
  if (pass.askedAt == now) return true;
  mm::request::Refusal result = pass.ask();
  if (result) {
    mark(result);
    refused = std::move(result);
    return false;
  }
  pass.askedAt = now;
  return true;
}

bool LibraryAccessScope::covers(long libraryId, mm::request::Refusal& refused) {
  if (domain_) {
    if (holds(*domain_, refused)) return true;
    domain_.reset();
    return false;
  }
  const auto pass = libraries_.find(libraryId);
  if (pass == libraries_.end()) return false;
  if (holds(pass->second, refused)) return true;
  libraries_.erase(pass);
  return false;
}

template <class Admit>
mm::request::Refusal LibraryAccessScope::admitEach(Target kind, long id, const mm::request::Identity& who,
                                                   Admit admit) {
  std::vector<int> libraries;
  if (mm::request::Refusal refused = librariesOf(kind, id, who, libraries)) return refused;
  for (int library : libraries) {
    mm::request::Refusal refused;
    if (covers(library, refused)) continue;
    if (refused) return refused;
    if ((refused = admit(library))) return refused;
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
                                                        bool freePasses, Admitted admitted) {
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
                                                const mm::request::Identity& who) {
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
  mm::request::Refusal refused;
  if (covers(library, refused)) return {};
  return refused ? refused : noLibraryRight(who, library);
}

mm::request::Refusal LibraryAccessScope::check(Target kind, long id, const mm::request::Identity& who) {
  if (last_) return last_;
  std::vector<int> libraries;
  const Read read = readLibraries(kind, id, libraries);
  if (read != Read::Done) return notRead(read, id, who);
  if (libraries.empty()) return noEntity(who, id);
  std::vector<bool> covered;
  bool inCovered = false;
  for (int library : libraries) {
    mm::request::Refusal refused;
    covered.push_back(covers(library, refused));
    if (refused) return refused;
    inCovered = inCovered || covered.back();
  }
  for (size_t i = 0; i < libraries.size(); ++i) {
    const int library = libraries[i];
    if (covered[i]) continue;
    // Outside every library the request was admitted for: said so, never
    // taken for a right the user lacks (it was not asked).  An entity in
    // no library (0) needs the right on the whole domain.
    if (!inCovered && lastLibrary_ != 0 && library != 0) return within(kind, id, lastLibrary_, library, who);
    return noLibraryRight(who, library);
  }
  return {};
}

mm::request::Refusal LibraryAccessScope::checkWithin(Target kind, long id, long libraryId,
                                                     const mm::request::Identity& who) {
  return checkLibraries(kind, id, who, false,
                        [&](int library) { return within(kind, id, libraryId, library, who); });
}

mm::request::Refusal LibraryAccessScope::checkWithinOrFree(Target kind, long id, long libraryId,
                                                           const mm::request::Identity& who) {
  return checkLibraries(kind, id, who, true, [&](int library) { return within(kind, id, libraryId, library, who); });
}
