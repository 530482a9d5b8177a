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
// Ownership: a value on the request's stack.  Thread-safety: belongs to the
// request's thread.
#pragma once

#include <set>
#include <string>

#include "gui_server/RequestIdentity.h"
#include "gui_server/RequestRefusal.h"
#include "platform/mmdb/MMEntityLibraryDB.h"

class EvAlertEx;
class EvMediaMgr;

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
  // The domain guard: the administer right on every library of the local
  // domain (no alert).  Its result replaces the access marks; a pass
  // covers every library.
  mm::request::Refusal guardDomain(EvMediaMgr& mgr, const mm::request::Identity& who);

  // The access marks: a guard ran, the last one passed, its refusal text.
  bool checked() const { return checked_; }
  bool granted() const { return granted_; }
  const std::string& refusal() const { return refusal_; }

  // May the request change the entity KIND/ID?  Refused when the last guard
  // refused (its text), when no entity KIND/ID exists, belongs to no
  // library or its libraries cannot be read (0x23000705 naming WHO's user
  // and the entity; a failed read is logged), or when one of its libraries is
  // not covered (0x23000700 naming WHO's user and that library); texts in
  // WHO's locale.  Id 0 names no entity: refused, so it never reaches a
  // platform call.
  mm::request::Refusal check(Target kind, long id, const mm::request::Identity& who) const;

 private:
  void mark(const mm::request::Refusal& result);
  // Marks RESULT, a guard's answer for LIBRARYID; a pass covers the library.
  void cover(const mm::request::Refusal& result, long libraryId);
  bool covers(long libraryId) const { return domain_ || libraries_.count(libraryId) != 0; }

  bool checked_ = false;
  bool granted_ = false;
  std::string refusal_;
  bool domain_ = false;
  std::set<long> libraries_;
};
