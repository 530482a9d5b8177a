// LibraryAccessScope: the libraries that a control request may change, and
// the one check that keeps every change of the request inside them.
//
// A control request checks its user's right with the library access guard
// (EvMediaMgr::OKtoModifyMsgLibraryControl) on whatever library ids its
// library elements carry, while its actions and operations then work on a
// library id value and on the drive pools, device controllers, mount paths
// and library controllers that other elements name.  Without this check a
// user with rights on library A could change library B by mixing ids.  The
// scope keeps every library id whose guard passed; a pass for library 0 (the
// right on the whole domain) or the schedule item's domain check covers
// every library.  Before a request changes anything it asks allows() about
// what it changes, and answers a refusal as it answers an access refusal
// (message 0x4200000c with the refusal text).
//
//   LibraryAccessScope scope;
//   if (mgr.OKtoModifyMsgLibraryControl(..., libraryId, refusal)) scope.grantLibrary(libraryId);
//   ...
//   std::string refusal;
//   if (!scope.allows(LibraryAccessScope::Target::DrivePool, poolId, userId, localeId, refusal))
//     ... refuse with 0x4200000c and REFUSAL; change nothing
//
// Ownership: a value on the request's stack.  Thread-safety: belongs to the
// request's thread.
#pragma once

#include <set>
#include <string>

class LibraryAccessScope {
 public:
  enum class Target { Library, DrivePool, DeviceController, MountPath, LibraryController };

  // A guard passed for LIBRARYID (0: the whole domain).
  void grantLibrary(long libraryId);
  // The domain check passed: every library is covered.
  void grantDomain() { m_domain = true; }

  // True when changing the entity KIND/ID stays inside the scope: a library
  // that is covered, or a part (drive pool, device controller, mount path,
  // library controller) all of whose libraries are covered.  Id 0 names no
  // entity and is allowed: the change itself then fails for want of a row.
  // Otherwise false with REFUSAL set, in LOCALEID's texts, naming USERID and
  // the library that is not covered (or the part, when it belongs to no
  // library or its libraries cannot be read, which is logged).
  bool allows(Target kind, long id, unsigned long userId, unsigned long localeId, std::string& refusal) const;

 private:
  bool covers(long libraryId) const { return m_domain || m_libraries.count(libraryId) != 0; }

  bool m_domain = false;
  std::set<long> m_libraries;
};
