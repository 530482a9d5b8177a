// LibraryAccessScope: the libraries that a control request may change, the
// guard that admits them and the check of every change against them.
//
// A control request runs the library guard (EvMediaMgr::libraryRefusal) on
// whatever library ids its library elements carry, while its actions and
// operations then work on a library id value and on the drive pools, device
// controllers, mount paths and library controllers that other elements
// name.  Without one check at each change a user with rights on library A
// could change library B by mixing ids.  The scope keeps every library id
// whose guard passed; a pass for library 0 (the right on the whole domain)
// or the domain guard covers every library.  Right before a request
// changes anything (the platform call or the row write) it asks check()
// about what it changes, and answers a refusal as it answers an access
// refusal.
//
// A pass holds for the write turn it was asked in: the rights behind it
// are remembered by the rights layer and asked again by the frame whenever
// the request takes the write turn back after an outside call or a commit
// point (platform/db/RequestGrants.h), and so is where each entity a check
// passed lies, as a placement question: the right on the entity where it
// lies now.  An entity the request itself moved or removed goes on; one
// that another writer moved meanwhile to another library is asked there
// with the guard that admitted it (no alert), and stops the request with
// that library's refusal; one that another writer removed ends the request
// as a failure.  No area asks a pass again by itself.
//
//   LibraryAccessScope scope;
//   scope.guard(mgr, who, alert, domainId, libraryId);    // at each library element
//   ...
//   if (const mm::request::Refusal refused = scope.check(LibraryAccessScope::Target::DrivePool, poolId, who))
//     ... refuse with REFUSED's text; change nothing
//   pool.setMaxDrivesToSwitch(...);
//
// A new kind of entity is a new LibraryPart (platform/mmdb/MMEntityLibraryDB.h,
// with the query that names its libraries); nothing here changes.
//
// Ownership: a value on the request's stack; it keeps no reference to the
// objects its guards are asked with past each call.  Thread-safety: belongs to the request's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/RequestIdentity.h"
#include "gui_server/frame/RequestRefusal.h"
#include "platform/mmdb/MMEntityLibraryDB.h"

class EvAlertEx;
class EvMediaMgr;
class EvSecurityCheck;

class LibraryAccessScope {
 public:
  using Target = LibraryPart;

  // Runs the library guard for WHO on LIBRARYID (0: the whole domain) of
  // DOMAINID, raising ALERT's refusal alert.  Its result replaces the
  // access marks (checked, granted, refusal); a pass covers the library.
  mm::request::Refusal guard(EvMediaMgr& mgr, const mm::request::Identity& who, EvAlertEx& alert, long domainId,
                             long libraryId);
  // The library guard's question without its alert (requests that raise
  // none on a refusal): the same marks and cover as guard.
  mm::request::Refusal admit(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId, long libraryId);
  // The library management guard (EvMediaMgr::libraryManageRefusal) for
  // changes that need the manage right: no alert; the same marks and cover
  // as guard.
  mm::request::Refusal admitManage(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId, long libraryId);
  // The media movement guards for requests whose right on a library is
  // moving its media (EvMediaMgr::libraryMovementRefusal), or doing so on a
  // shelf library only (EvMediaMgr::shelfMovementRefusal), asked on CHECK;
  // no alert: the same marks and cover as guard.
  mm::request::Refusal admitMovement(EvSecurityCheck& check, const mm::request::Identity& who, long domainId,
                                     long libraryId);
  mm::request::Refusal admitShelf(EvSecurityCheck& check, const mm::request::Identity& who, long domainId,
                                  long libraryId);
  // For requests whose right is the media movement right on the library of
  // each entity they change, wherever it lies: runs admitMovement on each
  // library of the entity KIND/ID not covered yet.  Refused as check
  // refuses an entity that does not exist or belongs to no library, or with
  // the guard's refusal.
  mm::request::Refusal admitMovementOf(EvSecurityCheck& check, const mm::request::Identity& who, long domainId,
                                       Target kind, long id);
  // The same with the library management guard (admitManage), for a change
  // that needs the manage right on the stored library of the entity it
  // changes (an erase of a medium).  A scope that also holds administer
  // passes would take them for manage passes: ask it of a scope of its own.
  mm::request::Refusal admitManageOf(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId, Target kind,
                                     long id);
  // The same with the library guard's question (admit), for an outside
  // call that acts on an entity where it lies, whatever library the request
  // named (a medium a prefetch names by its barcode): the administer right
  // on each of its libraries (library 0 for a medium in none: the whole
  // domain).
  mm::request::Refusal admitOf(EvMediaMgr& mgr, const mm::request::Identity& who, long domainId, Target kind,
                               long id);
  // The domain guard: the administer right on every library of the local
  // domain (no alert).  Its result replaces the access marks; a pass
  // covers every library.
  mm::request::Refusal guardDomain(EvMediaMgr& mgr, const mm::request::Identity& who);

  // The access marks: a guard ran, the last one passed, its answer (a
  // refusal, or the failure of rights that could not be read: failed()).
  bool checked() const { return checked_; }
  bool granted() const { return !last_; }
  const mm::request::Refusal& refusal() const { return last_; }

  // May the request change the entity KIND/ID?  Refused when the last
  // guard refused (its answer, a failure included), when no
  // entity KIND/ID exists
  // or belongs to no library (0x23000705 naming WHO's user and the entity),
  // or when one of its libraries is not covered; texts in WHO's locale.
  // Libraries that cannot be read decide nothing: the failure
  // (Refusal::readFailure; the failed read is logged).  An entity none of whose libraries
  // is covered lies outside the libraries the request was admitted for:
  // refused with the text that says so (as checkWithin's, below: 0x23000726
  // for most kinds), naming the entity, the library of the last guard that
  // passed and the entity's library (whatever rights the user holds there,
  // which were never asked); an entity that also lies in a covered library, or in
  // no library (0), is refused for the library not covered (0x23000700
  // naming WHO's user and that library).  Id 0 names no entity: refused, so it never reaches a
  // platform call.
  mm::request::Refusal check(Target kind, long id, const mm::request::Identity& who);
  // check, where the entity must also lie in LIBRARYID alone (a group that
  // a request moves media into, the media of a request's library): an
  // entity that another library holds is refused, with the text that says
  // so (a spare group of another library 0x23000723, a medium 0x23000724,
  // a barcode pattern that a spare group of another library uses
  // 0x23000725, any other entity 0x23000726), even when a pass for the
  // whole domain covers that library too.
  mm::request::Refusal checkWithin(Target kind, long id, long libraryId, const mm::request::Identity& who);
  // checkWithin for an entity that may belong to no library yet (a barcode
  // pattern that no spare group uses): such an entity passes; one that
  // another library holds is refused as checkWithin refuses it.
  mm::request::Refusal checkWithinOrFree(Target kind, long id, long libraryId, const mm::request::Identity& who);

 private:
  void mark(const mm::request::Refusal& result);
  // ADMIT (a guard's question for one library) on each library of the
  // entity KIND/ID not covered yet (or whose pass, asked again, is
  // refused: that refusal); refused as librariesOf refuses, or with
  // the first refusal of ADMIT.  (Defined and used in LibraryAccessScope.cpp
  // only.)
  template <class Admit>
  mm::request::Refusal admitEach(Target kind, long id, const mm::request::Identity& who, Admit admit);
  // The refusal of the last guard, of an entity without libraries (unless
  // FREEPASSES), or the first refusal ADMITTED gives for one of its
  // libraries (read into LIBRARIES); empty when all are admitted.  (Defined and used in
  // LibraryAccessScope.cpp only.)
  template <class Admitted>
  mm::request::Refusal checkLibraries(Target kind, long id, const mm::request::Identity& who, bool freePasses,
                                      std::vector<int>& libraries, Admitted admitted);
  // The libraries of KIND/ID into LIBRARIES (none for an entity without a
  // row or in no library): Named for an id that names no entity, Unread
  // for libraries that cannot be read.
  enum class Read { Done, Named, Unread };
  static Read readLibraries(Target kind, long id, std::vector<int>& libraries);
  // The refusal of KIND/ID when READ is not Done: no such entity, or the
  // failure of a read.
  static mm::request::Refusal notRead(Read read, long id, const mm::request::Identity& who);
  // The refusal of the entity KIND/ID that lies in LIBRARY when LIBRARYID
  // alone may hold it; empty for LIBRARYID when it is covered.
  mm::request::Refusal within(Target kind, long id, long libraryId, int library, const mm::request::Identity& who);
  // The libraries of KIND/ID into LIBRARIES, or the refusal of an entity
  // that has none (or whose libraries cannot be read).
  static mm::request::Refusal librariesOf(Target kind, long id, const mm::request::Identity& who,
                                          std::vector<int>& libraries);

  // A guard's question about one library (0: the whole domain).
  using Ask = std::function<mm::request::Refusal()>;
  // The guard a pass was given by, as asked again on another library.
  enum class Guard { Administer, Manage, Movement, Shelf };
  struct Pass {
    Guard guard;
    long domainId;
  };
  // PASS's guard for WHO on LIBRARYID, without an alert: the question of
  // admit, admitManage and guardDomain, and what the frame asks of a
  // library an entity moved to.
  static mm::request::Refusal askAgain(const Pass& pass, const mm::request::Identity& who, long libraryId);
  // Asks ASK (PASS's guard for WHO) about LIBRARYID (0: the whole domain)
  // and marks its answer; a pass covers the library (every library for 0).
  mm::request::Refusal admitWith(long libraryId, Pass pass, const mm::request::Identity& who, Ask ask);
  // Whether LIBRARYID is covered by a pass.
  bool covers(long libraryId) const;
  // The pass that covers LIBRARYID.  REQUIRES: covers(LIBRARYID).
  const Pass& passFor(long libraryId) const;
  // Hands the frame the question of where KIND/ID lies (RequestGrants.h),
  // found in LIBRARIES now: asked again, a library it moved to is asked
  // with the guard of the pass that covers library COVERED (askAgain).
  void rememberWhereItLies(Target kind, long id, const std::vector<int>& libraries, long covered);

  bool checked_ = false;
  // The last guard's answer; refused (without a text) until one ran.
  mm::request::Refusal last_ = mm::request::Refusal::because("");
  // A pass for the whole domain, and the libraries passed one by one, each
  // with the guard that gave it; who asked them.
  std::optional<Pass> domainPass_;
  std::map<long, Pass> libraries_;
  mm::request::Identity who_;
  // The library of the last guard that passed for one library (0: none).
  long lastLibrary_ = 0;
};
