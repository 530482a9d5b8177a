// KVMMDBLibInfo: the media manager database interface of libraries: the
// media lists of a library as the consoles show them (MediaInfoForGUI), the
// medium in a drive, a library's server, the storage policy copies that
// write to it, and what its private data and vendor say of it.  Members
// other than these are added by the handlers that call them.
//
// Private data (MMLibrary.PrivateData) is a NamedEntries text
// (platform/mm/NamedEntries.h) of which two entries are read, each a whole
// number:
//   LibraryType  the kind of storage of a disk library that has no mount
//                path yet: a mount path type (1, 2, 4, 5 or 7);
//   CloudVendor  the cloud vendor type id of a cloud library (AmazonS3 = 2
//                and up; the ids of the cloud vendor list).
//
// Results: 0 on success; another code on a database error, kept with its
// text (MMS2BaseError: getLastError gives it) and logged.  Reads run on the
// thread's open transaction when there is one.  Lists are in media id order;
// the members filled and their columns: MediaInfoForGUI.h.
// Ownership: a list it fills is the caller's, freed with deleteList.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <string>
#include <string>
#include <vector>

class DBtran;

#include "platform/db/SqlValue.h"

#include "Db/Tbl/APP_Client.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/MMStoragePolicyPair.h"
#include "platform/mm/MediaIdRecords.h"
#include "platform/mm/MediaInfoForGUI.h"

class KVMMDBLibInfo : public KVMMDBbase {
 public:
  KVMMDBLibInfo() = default;

  // Each appends to LIST the media of the library LIBRARYID (MMMedia.LibraryId)
  // that its rule selects; nothing is appended on failure.
  //   getMediaListForGUI              identified media: in no unidentified
  //                                   media group (spare group type 4)
  //   getUnidentifiedMediaListForGUI  media in an unidentified media group
  //   getAssignedMediaListByLibrary   media holding data of a storage policy
  //                                   copy (an MMMediaDataCopy row)
  //   getExportedMediaListForGUI      media with an export location
  //                                   (ExportLocationId not 0)
  int getMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list);
  int getUnidentifiedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list);
  int getAssignedMediaListByLibrary(int libraryId, std::vector<MediaInfoForGUI*>& list);
  int getExportedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list);

  // The medium that the drive DRIVEID holds (MMDrive.MediaId) into RECORD,
  // its drive members from that drive: 0; 100 when the drive has no row or
  // holds no medium that has one (RECORD untouched).
  int getDriveMediaForGUI(int driveId, MediaInfoForGUI& record);

  // Sets the bits SETBITS and clears the bits CLEARBITS of the library's
  // extended attributes (MMLibrary.ExtendedAttributes) in one statement, on
  // TRAN: 0; kErrNoRowChanged when the library has no row; another code on
  // a database error.
  int setLibExtendedAttribute(int libraryId, int setBits, int clearBits, DBtran* tran);

  // The bits of BITS within MASK into the library's extended attributes,
  // the others kept: 0, or as setLibExtendedAttribute.
  int setLibExtendedAttributeByMask(int libraryId, int bits, int mask, DBtran* tran);
  // The library's extended attributes into VALUE: 0; 100 without a row
  // (VALUE untouched); another code on a database error.
  int getExtendedAttributes(int libraryId, int& value);
  // Settings of the library's row, each one bound statement: 0, or -1 when
  // the library has no row (kErrNoRowChanged) or the write fails (the code
  // and text kept and logged).
  //   setAliasName    AliasName (at most 512 bytes: longer is refused)
  //   setVMSForLib    StartVMSElementAddress and VMSDirection
  int setAliasName(int libraryId, const char* alias, DBtran* tran);
  int setVMSForLib(int libraryId, int startElementAddress, int direction, DBtran* tran);
  // Entity properties of the library (MMEntityProp, entity type 9), the
  // library's row required as above: its plug-and-play minimum disk size
  // ("PNPMinDiskSize"), and its hybrid cloud library ("HybridCloudLibraryId":
  // HYBRIDLIBRARYID when LINK is 1, 0 when it is 0; USERID is kept as
  // "HybridCloudChangedBy").
  int setPNPMinDiskSize(int libraryId, int value, DBtran* tran);
  int setHybridCloudLib(int libraryId, int hybridLibraryId, int link, unsigned int userId);

  // The library's description (MMLibrary.Descript; null: empty): 0, or -1
  // when the library has no row or the write fails (kept).
  int setDescription(int libraryId, const char* description, DBtran* tran);
  // Media of the shelf library LIBRARYID (in spare group SPAREGROUPID, at
  // the export location LOCATIONID, each 0 for none), one per barcode not
  // held by any medium yet (compared as the column compares; repeats
  // counted once; empty barcodes skipped), written in one statement: 0
  // with their number in COUNT; another code on a database error (COUNT
  // 0).  The text form makes one medium of barcode TEXT and media type
  // MEDIATYPEID.  CREATED, when given, gets each medium made (its id and
  // barcode), in id order, so that each can be recorded.
  int createMediaForShelf(int libraryId, int spareGroupId, const char* text, int mediaTypeId, int locationId,
                          int& count, DBtran* tran, std::vector<MediaIdInfo>* created = nullptr);
  int createMediaForShelf(int libraryId, int spareGroupId, const std::vector<std::string>& barcodes, int locationId,
                          int& count, DBtran* tran, std::vector<MediaIdInfo>* created = nullptr);

  // Asks the library hardware (platform/effects, family LibraryHardware,
  // operation "cancelExportForElementAddress", target the library
  // controller LIBRARYCONTROLLERID) to cancel the exports from the slots at
  // ADDRESSES, in order.  0 when it answered 0; -1 otherwise (nothing
  // answered, another answer, or a write transaction open), the reason kept.
  int cancelExportForElementAddress(const std::vector<int>& addresses, int libraryControllerId, DBtran* tran);

  // Frees every record of a list these reads filled and empties it.
  static void deleteList(std::vector<MediaInfoForGUI*>& list);

  // The library server of LIBRARYID (its MMLibraryServer row): its client
  // row into SERVER and the library's number on it into LIBRARYNUMBER: 0.
  // -1 when the library has no server, its client has no row (error code
  // 2286, "library server library not found") or a read fails (the
  // database code); SERVER and LIBRARYNUMBER are then left alone.
  int getLibraryServerHostInfoForLibrary(int libraryId, APP_Client_t& server, int& libraryNumber);

  // The active controller of LIBRARYID (its MMLibraryController row with
  // LibraryControllerActive 1; the lowest id when several are) into
  // CONTROLLERID and the network host name of its client into HOSTNAME: 0.
  // -1 when the library has no active controller, its client has no row or
  // no host name (error code 100), or a read fails (the database code);
  // both are then left alone.
  int getActiveLibCtlAndLibraryHostName(int libraryId, int& controllerId, std::string& hostName);
  // The storage policy copies with a data path into LIBRARYID (MMDataPath
  // through its drive pool's master pool), one record each, by storage
  // policy id then copy id, as a new[] array in PAIRS with its length in
  // COUNT (null and 0 when none): 0.  The database code on failure (PAIRS
  // null, COUNT 0).  Give the array back with deletePair.
  int getStoragePolicyCopyPair(int libraryId, MMStoragePolicyPair*& pairs, int& count);
  static void deletePair(MMStoragePolicyPair*& pairs, int& count);

  // The entries of a library's PRIVATEDATA (above): LIBRARYTYPE gets its
  // LibraryType and CLOUDVENDOR its CloudVendor; each is left alone when its
  // entry is missing or no whole number.  0 when LibraryType was read, else
  // -1.  A null PRIVATEDATA reads as empty.
  static int getLibraryTypeFromPrivateData(const char* privateData, int& libraryType, int& cloudVendor);

  // True for a cloud library: a disk (3) or RP store (10) library whose
  // cloud vendor id is 2 or more.  The vendor id is VENDORID, or, when that
  // is 0, the CloudVendor entry of PRIVATEDATA (may be null).
  static bool isLibraryCloud(int libraryTypeId, int vendorId, const char* privateData);
  // The same test for library LIBRARYID of type LIBRARYTYPEID, whose cloud
  // vendor is the one its PRIVATEDATA records (may be null): ISCLOUD is set
  // to the answer.  Reads nothing else; 0 always.
  static int isCloudLibrary(int libraryTypeId, int libraryId, bool& isCloud, const char* privateData);

  // The private data entries read above, and the lowest cloud vendor id.
  static constexpr const char* kLibraryTypeEntry = "LibraryType";
  static constexpr const char* kCloudVendorEntry = "CloudVendor";
  static constexpr int kFirstCloudVendor = 2;

 private:
  // Runs SQL (?1 the library id, then ARGS) changing the library's row:
  // 0, or -1 as the setters above say.
  int changeLibrary(const char* tag, int libraryId, const std::string& sql, const std::vector<mm::db::SqlValue>& args);
  int setProperty(const char* tag, int libraryId, const char* name, const std::string& value);
  int read(const char* tag, const char* where, const std::vector<mm::db::SqlValue>& params, int driveId,
           std::vector<MediaInfoForGUI*>& list);
};
