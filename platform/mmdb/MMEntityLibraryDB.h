// MMEntityLibraryDB: the libraries that a library, drive pool, device
// controller, mount path, library controller, drive, master drive pool,
// device, medium, spare group, barcode pattern or volume belongs to, for the
// checks that keep a request inside the libraries its user may change.
//
//   library             itself, when it has a row
//   drive pool          the library of its master drive pool
//   device controller   the libraries of the mount paths on its device
//   mount path          its library
//   library controller  its library
//   drive               the library of its master drive pool (MMDrive.MasterPoolId)
//   master drive pool   its library
//   device              the libraries of the mount paths on it
//                       (MMMountPathToStorageDevice)
//   medium              its library (0 while it is in no library)
//   spare group         its library
//   barcode pattern     the libraries of the spare groups that use it
//                       (MMSpareGroupToPatterns)
//   volume              the library of its medium
//
// Results (MMBaseDB): 0 with the library ids (none when the entity has no
// row or belongs to no library); any other code a database failure, logged
// and kept with its text.  Reads run on the thread's open transaction when
// there is one.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include <vector>

#include "platform/mmdb/MMBaseDB.h"

enum class LibraryPart {
  Library,
  DrivePool,
  DeviceController,
  MountPath,
  LibraryController,
  Drive,
  MasterDrivePool,
  Device,
  Media,
  SpareGroup,
  BarcodePattern,
  Volume
};

class MMEntityLibraryDB : public MMBaseDB {
 public:
  explicit MMEntityLibraryDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The distinct library ids of the entity KIND/ID, ascending, into LIBRARIES.
  int getLibraries(LibraryPart kind, int id, std::vector<int>& libraries);
};
