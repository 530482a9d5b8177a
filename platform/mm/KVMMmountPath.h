// KVMMmountPath: the mount path object: adding, removing and changing mount
// paths and the requests to the media manager about them.  Built on nothing
// (a request about mount paths named by id) or on a mount path record (to
// add that mount path).  Members are added by the handlers that call them.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMSMountpathInfo.h"
#include "platform/mm/MMSRequest.h"

namespace MediaManager {
class InitiatePruningReq;
}

class KVMMmountPath : public KVMMbase {
 public:
  // The int argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMmountPath(int) {}
  // Keeps a copy of INFO, the mount path the object is about.
  KVMMmountPath(const MMSMountpathInfo& info, int) : m_info(info) {}

  const MMSMountpathInfo& info() const { return m_info; }

  // Adds the mount path of the record (its name: the record's text field)
  // to the disk library LIBRARYID: the media manager is asked first
  // (platform/effects, family LibraryHardware, operation "addMountPath",
  // target the library, the name as the one argument), then the row of
  // MMMountPath is written (name bound) and ID set to its new id.  A name
  // that is empty or holds a quote or a control character is refused
  // before anything is asked.  The library id is this library's own
  // argument: the record carries none.
  int addMountPath(int& id, int libraryId);
  // Removes mount path ID: the media manager is asked ("delMountPath",
  // target the mount path), then its row is deleted (no row: "no row
  // changed").  The flag is accepted as callers pass it (false).
  int delMountPath(int id, bool);

  // Asks the media agent of MOUNTPATHID to refresh the mount path's space
  // information (a request to a remote service, family RemoteService, target
  // the mount path, recorded with the request's user).  0 when it answered
  // 0; -1 otherwise, with a non-zero code and a text for GetLastError (-1
  // and "not reachable" when nothing answered).
  // REQUIRES: no write transaction held by the thread (the call is refused
  // there and answers -1).
  int sendKVMAMagneticUpdatesForMountPath(int mountPathId);

  // Hands the on-demand pruning request REQUEST to the media manager
  // service (family RemoteService, operation "InitiatePruningReq", target
  // "MediaManager", the request's text as the one argument, recorded with
  // the request's user).  -1 when it could not be sent (nothing answered:
  // ERROR untouched, "not reachable" kept for GetLastError); otherwise 0,
  // with ERROR the service's answer code (0: accepted).  REQUEST is not
  // changed.
  // REQUIRES: no write transaction held by the thread (the call is refused
  // there and answers -1).
  int sendInitiatePruningReq(MediaManager::InitiatePruningReq*& request, int& error);

  // The mount path that volume VOLUMEID is on now (MMVolume.CurrMountPathId)
  // into INFO: its id (the first field) and media side (the second); the
  // name field is left as it was.  -1 when the volume has no row or is on
  // no mount path.
  int getMountPathInfoByVolume(int volumeId, MMSMountpathInfo& info);

  // The record of MOUNTPATHID, kept by the object, into INFO (valid while
  // the object lives): its id, media side (field 2), enabled state (4),
  // media type (6: the type of the side's medium, 0 without one), number
  // of writers (7) and maximum concurrent writers (9); the name and the
  // other fields are 0 or null.  -1 with INFO null when the mount path has
  // no row or cannot be read.
  int getMountPathInfo(int mountPathId, MMSMountpathInfo*& info);
  // Writes the kept record to its mount path: the enabled state, number of
  // writers and maximum concurrent writers (IsEnabled, NumberOfWriters,
  // MaxConcurrentWriters), and the media type of the side's medium; a field
  // of -1 (or a media type of 0) is left as it is.  Fields 8 and 10 belong
  // to the media manager's own use of the record and are not stored.
  // 0, or -1 (a mount path without a row is "no row changed").
  int updateMountPath();
  // The mount path's maximum data to write / space kept free, in MB
  // (MaxDataToWriteMB, MagneticSpaceRsrvInMB).  0, or -1.
  int setMountPathMaxWriteMB(int mountPathId, int megabytes);
  int setMagReserveSpaceMB(int mountPathId, int megabytes);
  // Asks the media manager to start or stop the pruning under way on a
  // mount path (family RemoteService, operation
  // "performStartStopPruningConfig", target "MediaManager"; arguments the
  // level, the action, the mount path id and its domain).  0 when it
  // answered 0; -1 otherwise ("not reachable" when nothing answered).
  int performStartStopPruningConfig(MMStartStopOnGoingPruningReq& request);

 private:
  MMSMountpathInfo m_info;
};
