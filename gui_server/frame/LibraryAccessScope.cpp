// LibraryAccessScope: library ids whose guard passed, and the check of what
// a request changes against them, where each entity a check passed lies
// remembered for the frame to ask again (platform/db/RequestGrants.h) with
// the guard that passed it; the libraries of an entity are read with
// MMEntityLibraryDB.
#include "gui_server/frame/LibraryAccessScope.h"

#include <climits>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestPlacement.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/RequestGrants.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/security/EvSecurityCheck.h"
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
// An entity another writer removed meanwhile (the entity).
constexpr unsigned long kMsgNoSuchMedium = 0x2300074a;
constexpr unsigned long kMsgNoSuchLibrary = 0x230007b0;
constexpr unsigned long kMsgEntityRemoved = 0x230007d8;

// One text answers both an id outside the valid range and an entity for which no library is found.
mm::request::Refusal noEntity(const mm::request::Identity& who, long id) {
  return mm::request::Refusal::because(
      mm::request::locText(kMsgNoEntityRight, who.locale, static_cast<unsigned long>(who.user), id));
}

// The text of entity KIND/ID found in library HOLDER where library ASKED
// alone may hold it.
std::string elsewhereText(LibraryPart kind, long id, long asked, int holder, unsigned long locale) {
  const unsigned long entity = static_cast<unsigned long>(id);
  const unsigned long library = static_cast<unsigned long>(asked);
  const unsigned long holding = static_cast<unsigned long>(holder);
  switch (kind) {
    case LibraryPart::SpareGroup: return mm::request::locText(kMsgGroupElsewhere, locale, entity, library, holding);
    case LibraryPart::Media: return mm::request::locText(kMsgMediumElsewhere, locale, entity, library, holding);
    case LibraryPart::BarcodePattern: return mm::request::locText(kMsgPatternElsewhere, locale, entity, holding);
    default: return mm::request::locText(kMsgEntityElsewhere, locale, entity, library, holding);
  }
}

// Why a request fails when another writer removed the entity KIND/ID.
std::string removedText(LibraryPart kind, long id, unsigned long locale) {
  switch (kind) {
    case LibraryPart::Media: return mm::request::locText(kMsgNoSuchMedium, locale, id);
    case LibraryPart::Library: return mm::request::locText(kMsgNoSuchLibrary, locale, id);
    default: return mm::request::locText(kMsgEntityRemoved, locale, id);
  }
}

// LIBRARY can be 0: check comes here with it for an entity in no library when no pass for the
// whole domain is held.
mm::request::Refusal noLibraryRight(const mm::request::Identity& who, int library) {
  return mm::request::Refusal::because(mm::request::locText(
      kMsgNoLibraryRight, who.locale, static_cast<unsigned long>(who.user), static_cast<unsigned long>(library)));
}

}  // namespace

// Only the newest answer is kept in last_, while earlier passes stay in the cover. If library 4
// passes and library 9 is then refused, 4 is still covered, yet check refuses everything until a
// later guard passes.
void LibraryAccessScope::mark(const mm::request::Refusal& result) {
  checked_ = true;
  last_ = result;
}

mm::request::Refusal LibraryAccessScope::guard(EvMediaMgr& mgr, const mm::request::Identity& who, EvAlertEx& alert,
                                               long domainId, long libraryId) {
  // The question may hold MGR and ALERT by reference because admitWith runs it before returning
  // and does not store it. What is stored is the Pass, from which askAgain later puts the
  // administer question without the alert.
  return admitWith(libraryId, {Guard::Administer, domainId}, who, [&mgr, who, &alert, domainId, libraryId] {
    return mgr.libraryRefusal(who, alert, domainId, libraryId);
  });
}

mm::request::Refusal LibraryAccessScope::admit(EvMediaMgr&, const mm::request::Identity& who, long domainId,
                                               long libraryId) {
  const Pass pass{Guard::Administer, domainId};
  // The first question goes through askAgain, the same path the frame uses later, so both are
  // decided by the same guard.
  return admitWith(libraryId, pass, who, [pass, who, libraryId] { return askAgain(pass, who, libraryId); });
}

mm::request::Refusal LibraryAccessScope::admitManage(EvMediaMgr&, const mm::request::Identity& who, long domainId,
                                                     long libraryId) {
  const Pass pass{Guard::Manage, domainId};
  return admitWith(libraryId, pass, who, [pass, who, libraryId] { return askAgain(pass, who, libraryId); });
}

mm::request::Refusal LibraryAccessScope::admitMovement(EvSecurityCheck& check, const mm::request::Identity& who,
                                                       long domainId, long libraryId) {
  // The caller's CHECK serves this one question only. When the pass is asked again later, askAgain
  // builds a check of its own from the identity's sequence, so CHECK need not live that long.
  return admitWith(libraryId, {Guard::Movement, domainId}, who, [&check, who, domainId, libraryId] {
    return EvMediaMgr::libraryMovementRefusal(check, who, domainId, libraryId);
  });
}

mm::request::Refusal LibraryAccessScope::admitShelf(EvSecurityCheck& check, const mm::request::Identity& who,
                                                    long domainId, long libraryId) {
  return admitWith(libraryId, {Guard::Shelf, domainId}, who, [&check, who, domainId, libraryId] {
    return EvMediaMgr::shelfMovementRefusal(check, who, domainId, libraryId);
  });
}

mm::request::Refusal LibraryAccessScope::guardDomain(EvMediaMgr&, const mm::request::Identity& who) {
  // The pass is for the local domain, and library 0 makes admitWith file it as the pass that
  // covers every library.
  const Pass pass{Guard::Administer, static_cast<long>(mm::security::kLocalDomionId)};
  return admitWith(0, pass, who, [pass, who] { return askAgain(pass, who, 0); });
}

mm::request::Refusal LibraryAccessScope::askAgain(const Pass& pass, const mm::request::Identity& who,
                                                  long libraryId) {
  // Each case must ask the same right as the admit method that stores its guard. A new Guard value
  // needs a case here, or a pass given by it is refused when asked again.
  switch (pass.guard) {
    case Guard::Administer: return EvMediaMgr::libraryAdminRefusal(who, pass.domainId, libraryId);
    case Guard::Manage: return EvMediaMgr::libraryManageRefusal(who, pass.domainId, libraryId);
    case Guard::Movement: {
      EvSecurityCheck check(who.sequence);
      return EvMediaMgr::libraryMovementRefusal(check, who, pass.domainId, libraryId);
    }
    case Guard::Shelf: {
      EvSecurityCheck check(who.sequence);
      return EvMediaMgr::shelfMovementRefusal(check, who, pass.domainId, libraryId);
    }
  }
  // Reached only with a value that is none of the four guards; the refusal without a text keeps it
  // from counting as a pass.
  return mm::request::Refusal::because("");
}

mm::request::Refusal LibraryAccessScope::admitWith(long libraryId, Pass pass, const mm::request::Identity& who,
                                                   Ask ask) {
  mm::request::Refusal result = ask();
  mark(result);
  // Kept for rememberWhereItLies, which has no identity parameter and asks later questions for the
  // user of the latest guard.
  who_ = who;
  if (!result) {
    // Library 0 goes to domainPass_ and leaves lastLibrary_ alone, so check can still name the
    // last single library. A repeated pass replaces the guard stored before: library 7 passed by
    // Administer and then by Manage is asked again as Manage. A refusal removes no earlier pass.
    if (libraryId == 0) {
      domainPass_ = pass;
    } else {
      libraries_.insert_or_assign(libraryId, pass);
      lastLibrary_ = libraryId;
    }
  }
  return result;
}

// Tells only that some pass exists, not which guard gave it. This is why passes of different
// guards should not be mixed in one scope when the kind of right matters.
bool LibraryAccessScope::covers(long libraryId) const {
  return domainPass_.has_value() || libraries_.count(libraryId) != 0;
}

const LibraryAccessScope::Pass& LibraryAccessScope::passFor(long libraryId) const {
  // The library's own pass goes before the domain pass, so a later question uses the guard that
  // was asked for this very library. Without either pass the dereference of domainPass_ is
  // undefined, so callers establish the cover first.
  const auto found = libraries_.find(libraryId);
  return found != libraries_.end() ? found->second : *domainPass_;
}

void LibraryAccessScope::rememberWhereItLies(Target kind, long id, const std::vector<int>& libraries, long covered) {
  // Pass and identity are copied because the questions below are run later by the frame, when this
  // scope may be gone or may hold newer passes; the lambdas therefore capture values and never
  // this.
  const Pass pass = passFor(covered);
  const mm::request::Identity who = who_;
  // The guard and the domain are part of the key, so one entity passed by two guards gives two
  // questions. Kind 2, id 15, guard Manage (1) and domain 3 give "library part 2 15 1 3".
  std::string key = "library part " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(id) + " " +
                    std::to_string(static_cast<int>(pass.guard)) + " " + std::to_string(pass.domainId);
  mm::db::PlacementQuestion question;
  question.where = [kind, id](mm::db::Places& places, std::string& why) {
    std::vector<int> now;
    // Only Unread needs a branch: the id passed the range test before the question was made, so
    // Named cannot come back. An entity that has lost its row gives an empty list of places, which
    // is still a successful read.
    if (readLibraries(kind, id, now) == Read::Unread) {
      why = mm::request::locText(mm::request::kMsgDatabaseFailure, 0);
      return mm::db::Regrant::Unread;
    }
    places.assign(now.begin(), now.end());
    return mm::db::Regrant::Holds;
  };
  // Place 0, an entity in no library, makes askAgain ask for the whole domain, just as the first
  // question would.
  question.rightThere = mm::db::eachNewPlace([pass, who](int64_t library, std::string& why) {
    return mm::request::regrantOf(askAgain(pass, who, static_cast<long>(library)), why);
  });
  // The text is built now, while the identity and its locale are at hand.
  question.removed = removedText(kind, id, who.locale);
  mm::db::rememberPlacement(key, mm::db::Places(libraries.begin(), libraries.end()), std::move(question));
}

template <class Admit>
mm::request::Refusal LibraryAccessScope::admitEach(Target kind, long id, const mm::request::Identity& who,
                                                   Admit admit) {
  std::vector<int> libraries;
  // Unlike check, this does not look at last_ first: its job is to ask the guards itself, so it
  // also works on a scope where none has run.
  if (mm::request::Refusal refused = librariesOf(kind, id, who, libraries)) return refused;
  // Only libraries without a pass are asked: for an entity in 3 and 5 with 3 covered, ADMIT runs
  // for 5 alone. A refusal there leaves the entity unremembered, though passes gained on the way
  // stay in the scope.
  for (int library : libraries) {
    if (covers(library)) continue;
    if (mm::request::Refusal refused = admit(library)) return refused;
  }
  // The list is not empty, since librariesOf refuses an empty one, and its first library is
  // covered by now, as passFor requires.
  rememberWhereItLies(kind, id, libraries, libraries.front());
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

mm::request::Refusal LibraryAccessScope::admitOf(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId,
                                                 Target kind, long id) {
  return admitEach(kind, id, who, [&](int library) { return admit(mgr, who, domainId, library); });
}

LibraryAccessScope::Read LibraryAccessScope::readLibraries(Target kind, long id, std::vector<int>& libraries) {
  libraries.clear();
  // Tested before the cast to int below: ids run from 1 to 2147483647, and a larger one could wrap
  // to the id of another entity. No query is made for the rest.
  if (id <= 0 || id > INT_MAX) return Read::Named;
  MMDebug debug;
  MMEntityLibraryDB parts(debug);
  if (parts.getLibraries(kind, static_cast<int>(id), libraries) == 0) return Read::Done;
  // Rows read before the failure are dropped, so a caller never sees part of the list as if it
  // were whole.
  libraries.clear();
  return Read::Unread;
}

// REQUIRES: READ is not Done, because any value but Unread is answered as an entity that does not
// exist.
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
                                                        bool freePasses, std::vector<int>& libraries,
                                                        Admitted admitted) {
  // The last guard's answer comes first, so a request that was refused, or that never ran a guard,
  // is answered without reading the database.
  if (last_) return last_;
  const Read read = readLibraries(kind, id, libraries);
  if (read != Read::Done) return notRead(read, id, who);
  // With FREEPASSES an empty list goes on to the loop, which then asks nothing and lets the entity
  // pass.
  if (libraries.empty() && !freePasses) return noEntity(who, id);
  for (int library : libraries)
    if (mm::request::Refusal refused = admitted(library)) return refused;
  return {};
}

mm::request::Refusal LibraryAccessScope::within(Target kind, long id, long libraryId, int library,
                                                const mm::request::Identity& who) {
  // The library is compared before the cover is looked at, so a domain pass cannot hide a
  // mismatch: with LIBRARYID 4, an entity in library 9 is refused even though 9 is covered.
  if (library != libraryId) return mm::request::Refusal::because(elsewhereText(kind, id, libraryId, library, who.locale));
  if (covers(library)) return {};
  return noLibraryRight(who, library);
}

mm::request::Refusal LibraryAccessScope::check(Target kind, long id, const mm::request::Identity& who) {
  if (last_) return last_;
  std::vector<int> libraries;
  const Read read = readLibraries(kind, id, libraries);
  if (read != Read::Done) return notRead(read, id, who);
  if (libraries.empty()) return noEntity(who, id);
  // The whole list is looked through before anything is refused, because the choice of text
  // depends on whether any library is covered. With 4 as the last library passed, an entity in 9
  // alone gets the text naming 4 and 9, while one in both 4 and 9 gets the missing right on 9.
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
  // Reached only when every library is covered, so the first one has a pass for passFor to find.
  rememberWhereItLies(kind, id, libraries, libraries.front());
  return {};
}

mm::request::Refusal LibraryAccessScope::checkWithin(Target kind, long id, long libraryId,
                                                     const mm::request::Identity& who) {
  std::vector<int> libraries;
  // Every library must equal LIBRARYID and be covered, and an empty list is refused. Success
  // therefore proves that LIBRARYID has a pass, and it can be remembered without a further test.
  mm::request::Refusal refused = checkLibraries(kind, id, who, false, libraries,
                                                [&](int library) { return within(kind, id, libraryId, library, who); });
  if (!refused) rememberWhereItLies(kind, id, libraries, libraryId);
  return refused;
}

mm::request::Refusal LibraryAccessScope::checkWithinOrFree(Target kind, long id, long libraryId,
                                                           const mm::request::Identity& who) {
  std::vector<int> libraries;
  // Here an entity without libraries succeeds without LIBRARYID being compared or its cover
  // tested. Success proves no pass, so the cover is tested below before rememberWhereItLies calls
  // passFor.
  mm::request::Refusal refused = checkLibraries(kind, id, who, true, libraries,
                                                [&](int library) { return within(kind, id, libraryId, library, who); });
  // An entity in no library yet passes without a pass for LIBRARYID: a
  // library it is moved to later is asked as LIBRARYID's guard would be.
  if (!refused && covers(libraryId)) rememberWhereItLies(kind, id, libraries, libraryId);
  return refused;
}
