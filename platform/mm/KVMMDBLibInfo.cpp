// KVMMDBLibInfo: the media lists of a library, each one condition over the
// shared media list read.
#include "platform/mm/KVMMDBLibInfo.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Db/Tbl/MMLibrary.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/MediaInfoForGUIRead.h"
#include "platform/mm/NamedEntries.h"
#include "platform/mmdb/RowList.h"

namespace {

// Splits a library's media in two: the identified list excludes this group type and the
// unidentified list requires it, so both must use the same value.
constexpr int kUnidentifiedGroupType = 4;

}  // namespace

// Common path of the media list reads. WHERE is written against the table aliases of the shared
// read and its placeholders are bound from PARAMS in order; DRIVEID is 0 for the library lists and
// a real id only for the medium in a drive.
int KVMMDBLibInfo::read(const char* tag, const char* where, const std::vector<mm::db::SqlValue>& params,
                        int driveId, std::vector<MediaInfoForGUI*>& list) {
  std::string error;
  const int code = mm::mmlists::readMediaForGUI(where, params, driveId, list, error);
  if (code != mm::db::kOk) {
    // The first parameter is logged as the id in brackets, so PARAMS must not be empty and must
    // begin with the library or drive id.
    EvDebug("KVMMDBLibInfo").Error(tag, "[%lld]: %s", static_cast<long long>(mm::db::asInt(params.front())),
                                   error.c_str());
    return setDBError(code, error);
  }
  return setDBError(mm::db::kOk);
}

// ?1 the library, ?2 the unidentified media group type.
int KVMMDBLibInfo::getMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  // In SQL, NULL <> 4 is not true, so without COALESCE a medium with no group type would appear in
  // neither list. Read as 0, it counts as identified.
  return read("KVMMDBLibInfo::getMediaListForGUI", "m.LibraryId = ?1 AND COALESCE(g.SpareGroupType, 0) <> ?2",
              {int64_t{libraryId}, int64_t{kUnidentifiedGroupType}}, 0, list);
}

int KVMMDBLibInfo::getUnidentifiedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  // No COALESCE is needed here: a missing group type never equals 4, so such a medium stays out of
  // this list.
  return read("KVMMDBLibInfo::getUnidentifiedMediaListForGUI", "m.LibraryId = ?1 AND g.SpareGroupType = ?2",
              {int64_t{libraryId}, int64_t{kUnidentifiedGroupType}}, 0, list);
}

int KVMMDBLibInfo::getAssignedMediaListByLibrary(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  return read("KVMMDBLibInfo::getAssignedMediaListByLibrary", "m.LibraryId = ?1 AND dc.MediaId IS NOT NULL",
              {int64_t{libraryId}}, 0, list);
}

int KVMMDBLibInfo::getExportedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  return read("KVMMDBLibInfo::getExportedMediaListForGUI", "m.LibraryId = ?1 AND m.ExportLocationId <> 0",
              {int64_t{libraryId}}, 0, list);
}

// ?1 the drive.
int KVMMDBLibInfo::getDriveMediaForGUI(int driveId, MediaInfoForGUI& record) {
  std::vector<MediaInfoForGUI*> list;
  // A drive without a row makes the subquery NULL, which equals no media id, and the test for 0
  // drops an empty drive. Both cases therefore end as an empty list, not as a database error.
  const int code = read("KVMMDBLibInfo::getDriveMediaForGUI",
                        "m.MediaId = (SELECT y.MediaId FROM MMDrive y WHERE y.DriveId = ?1) AND m.MediaId <> 0",
                        {int64_t{driveId}}, driveId, list);
  if (code != mm::db::kOk) return code;
  if (list.empty()) return setDBError(mm::db::kNoData, "drive [" + std::to_string(driveId) + "] holds no known medium");
  // Copied out before deleteList frees the record it points to. RECORD is first written here,
  // after every failure has returned.
  record = *list.front();
  deleteList(list);
  return setDBError(mm::db::kOk);
}

void KVMMDBLibInfo::deleteList(std::vector<MediaInfoForGUI*>& list) {
  mm::mmlists::freeMediaList(list);
}

namespace {

// The error code of a library without a library server.
constexpr int kLibraryServerNotFound = 2286;

}  // namespace

// Works in two reads: the library's server row gives a client id, and that id finds the client
// row. The results go to a local row first and reach the caller only when both reads have
// succeeded.
int KVMMDBLibInfo::getLibraryServerHostInfoForLibrary(int libraryId, APP_Client_t& server, int& libraryNumber) {
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  const mm::db::SqlResult found =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT ClientId, LibraryNumber FROM MMLibraryServer WHERE LibraryId = ?1",
                      {int64_t{libraryId}});
  if (!found.ok()) {
    setDBError(found.code, what + ": " + found.error, found.code);
    return -1;
  }
  // ok() lets a read without rows through, so this test must come before rows[0] is used.
  if (found.code == mm::db::kNoData) {
    setDBError(mm::db::kNoData, what + " has no library server", kLibraryServerNotFound);
    return -1;
  }
  const int64_t clientId = mm::db::asInt(found.rows[0][0]);
  APP_Client table(nullptr);
  std::string error;
  APP_Client_t row;
  const int code = mm::mmdb::readOneRow(table, "id = %d", static_cast<int>(clientId), row, error);
  // A server row that names a client without a row is reported with the same error code as a
  // missing server; only the text tells the two apart.
  if (code == mm::db::kNoData) {
    setDBError(code, what + ": its library server client [" + std::to_string(clientId) + "] has no row",
               kLibraryServerNotFound);
    return -1;
  }
  if (code != mm::db::kOk) {
    setDBError(code, what + ": " + error, code);
    return -1;
  }
  server = row;
  libraryNumber = static_cast<int>(mm::db::asInt(found.rows[0][1]));
  setDBError(mm::db::kOk);
  return 0;
}

// ?1 the library.
int KVMMDBLibInfo::getActiveLibCtlAndLibraryHostName(int libraryId, int& controllerId, std::string& hostName) {
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  // The LEFT JOIN keeps a controller whose client row is missing, with an empty host name. The
  // caller thus learns that the host name is missing instead of being told that there is no active
  // controller.
  const mm::db::SqlResult found = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT lc.LibraryControllerId, COALESCE(c.net_hostname, '') FROM MMLibraryController lc "
      "LEFT JOIN APP_Client c ON c.id = lc.ClientId "
      "WHERE lc.LibraryId = ?1 AND lc.LibraryControllerActive = 1 ORDER BY lc.LibraryControllerId LIMIT 1",
      {int64_t{libraryId}});
  if (!found.ok()) {
    setDBError(found.code, what + ": " + found.error, found.code);
    return -1;
  }
  if (found.code == mm::db::kNoData) {
    setDBError(mm::db::kNoData, what + " has no active library controller", mm::db::kNoData);
    return -1;
  }
  const std::string host = mm::db::asText(found.rows[0][1]);
  // Checked before either output is assigned, so a controller id is never handed out without its
  // host name.
  if (host.empty()) {
    setDBError(mm::db::kNoData, what + ": its active library controller has no host name", mm::db::kNoData);
    return -1;
  }
  controllerId = static_cast<int>(mm::db::asInt(found.rows[0][0]));
  hostName = host;
  setDBError(mm::db::kOk);
  return 0;
}

// ?1 the library.  A copy's pair names the media agent of its data path
// with the lowest DataPathId among those into the library.
int KVMMDBLibInfo::getStoragePolicyCopyPair(int libraryId, MMStoragePolicyPair*& pairs, int& count) {
  // Reset before the read, so that PAIRS and COUNT can be given to deletePair after a failure too.
  // An array still held in PAIRS on entry is not freed here.
  pairs = nullptr;
  count = 0;
  // The inner select reduces the data paths to one per copy. If copy 12 has paths 7 and 4 into
  // this library and path 2 into another, FirstPath is 4 and the media agent is the host of path
  // 4. The client is joined with LEFT JOIN, so a copy whose host has no client row is still
  // listed, with an empty media agent name.
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT ag.id, agc.id, ag.name, agc.name, COALESCE(c.name, '')"
      " FROM (SELECT dp.CopyId AS CopyId, MIN(dp.DataPathId) AS FirstPath"
      "       FROM MMDataPath dp"
      "       JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId"
      "       JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId"
      "       WHERE m.LibraryId = ?1 GROUP BY dp.CopyId) lp"
      " JOIN archGroupCopy agc ON agc.id = lp.CopyId"
      " JOIN archGroup ag ON ag.id = agc.archGroupId"
      " JOIN MMDataPath fp ON fp.DataPathId = lp.FirstPath"
      " LEFT JOIN APP_Client c ON c.id = fp.HostClientId"
      " ORDER BY ag.id, agc.id",
      {int64_t{libraryId}});
  if (!r.ok()) {
    EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::getStoragePolicyCopyPair", "library [%d]: %s", libraryId,
                                   r.error.c_str());
    return setDBError(r.code, r.error, r.code);
  }
  if (!r.rows.empty()) {
    pairs = new MMStoragePolicyPair[r.rows.size()];
    for (const mm::db::SqlRow& row : r.rows) {
      // COUNT serves as the write index and ends as the array's length, since each row fills
      // exactly one record.
      MMStoragePolicyPair& pair = pairs[count++];
      pair.storagePolicyId = static_cast<int>(mm::db::asInt(row[0]));
      pair.copyId = static_cast<int>(mm::db::asInt(row[1]));
      mm::log::copyTextCut(mm::db::asText(row[2]), pair.storagePolicyName, sizeof pair.storagePolicyName);
      mm::log::copyTextCut(mm::db::asText(row[3]), pair.copyName, sizeof pair.copyName);
      mm::log::copyTextCut(mm::db::asText(row[4]), pair.mediaAgentName, sizeof pair.mediaAgentName);
    }
  }
  return setDBError(mm::db::kOk);
}

void KVMMDBLibInfo::deletePair(MMStoragePolicyPair*& pairs, int& count) {
  // The array comes from new[], so it needs delete[]. Clearing the pointer and the count makes a
  // second call harmless, as deleting null does nothing.
  delete[] pairs;
  pairs = nullptr;
  count = 0;
}

int KVMMDBLibInfo::getLibraryTypeFromPrivateData(const char* privateData, int& libraryType, int& cloudVendor) {
  const auto entries = mm::mmlists::parseNamedEntries(privateData != nullptr ? privateData : "");
  // Gives no value both for a missing entry and for one that is not a whole number, so the callers
  // below treat the two alike.
  const auto number = [&](const char* name) -> std::optional<int> {
    const auto value = mm::mmlists::namedValue(entries, name);
    return value ? mm::mmlists::wholeNumber(*value) : std::nullopt;
  };
  // Read before the library type, whose absence ends the method with -1. The vendor is therefore
  // delivered even then, and isLibraryCloud relies on that.
  if (const auto vendor = number(kCloudVendorEntry)) cloudVendor = *vendor;
  const auto type = number(kLibraryTypeEntry);
  if (!type) return -1;
  libraryType = *type;
  return 0;
}

bool KVMMDBLibInfo::isLibraryCloud(int libraryTypeId, int vendorId, const char* privateData) {
  if (libraryTypeId != 3 && libraryTypeId != 10) return false;
  int vendor = vendorId;
  // A vendor id other than 0 takes precedence over the private data. The result of the call is
  // ignored on purpose, because it only tells whether LibraryType was read. If there is no
  // CloudVendor entry, vendor stays 0 and the answer is false; with CloudVendor 2 it is true.
  if (vendor == 0) {
    int unusedType = 0;
    getLibraryTypeFromPrivateData(privateData, unusedType, vendor);
  }
  return vendor >= kFirstCloudVendor;
}

int KVMMDBLibInfo::isCloudLibrary(int libraryTypeId, int /*libraryId*/, bool& isCloud, const char* privateData) {
  // Passing 0 as the vendor id forces the lookup in the private data.
  isCloud = isLibraryCloud(libraryTypeId, 0, privateData);
  return 0;
}

int KVMMDBLibInfo::cancelExportForElementAddress(const std::vector<int>& addresses, int libraryControllerId,
                                                 DBtran* /*tran*/) {
  const char* operation = "cancelExportForElementAddress";
  std::vector<std::string> arguments;
  for (int address : addresses) arguments.push_back(std::to_string(address));
  // The addresses travel as decimal text in the caller's order, and the controller id is the
  // target of the request.
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::LibraryHardware, operation, std::to_string(libraryControllerId), ""},
      arguments);
  // Success needs both an answer and the code 0; a code alone means nothing when the hardware was
  // not reached.
  if (answer.reached() && answer.code == 0) return setDBError(mm::db::kOk);
  std::string text = std::string(operation) + ": ";
  if (!answer.reached())
    text += answer.detail.empty() ? mm::effects::kNotReachable : answer.detail;
  else
    text += answer.output.empty() ? "failed with code " + std::to_string(answer.code) : answer.output;
  EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::cancelExportForElementAddress", "%s", text.c_str());
  // The database code stays kOk because no database call failed. The text holds the reason, and
  // the hardware's own code goes in the last argument, or 0 if nothing answered. An answer of 5
  // without output gives "cancelExportForElementAddress: failed with code 5".
  setDBError(mm::db::kOk, text, answer.reached() ? answer.code : 0);
  return -1;
}

int KVMMDBLibInfo::setLibExtendedAttribute(int libraryId, int setBits, int clearBits, DBtran* tran) {
  MMLibrary table(tran);
  int code = table.setWhere("LibraryId = %d", libraryId);
  // The update runs only once the condition is set, so it cannot reach other libraries' rows. Bits
  // are set first and cleared second, so a bit in both arguments ends up cleared. Attributes 5
  // with set 2 and clear 4 become (5 | 2) & ~4 = 3.
  if (code == mm::db::kOk)
    code = table.rowUpdate("ExtendedAttributes = (ExtendedAttributes | %d) & ~%d", setBits, clearBits);
  if (code == mm::db::kOk) return setDBError(mm::db::kOk);
  const std::string text = "library [" + std::to_string(libraryId) + "]: " + table.getErrorStr(code);
  EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::setLibExtendedAttribute", "%s", text.c_str());
  return setDBError(code, text);
}

int KVMMDBLibInfo::setLibExtendedAttributeByMask(int libraryId, int bits, int mask, DBtran* tran) {
  // Splits the masked bits into two sets that cannot overlap: those that are 1 in BITS are set and
  // those that are 0 are cleared. With bits 6 and mask 3, bit 2 is set and bit 1 cleared, so
  // attributes 5 become 6; the 4 in BITS lies outside the mask and has no effect.
  return setLibExtendedAttribute(libraryId, bits & mask, ~bits & mask, tran);
}

int KVMMDBLibInfo::getExtendedAttributes(int libraryId, int& value) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT ExtendedAttributes FROM MMLibrary WHERE LibraryId = ?1",
                                 {int64_t{libraryId}});
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  if (r.code == mm::db::kOk) {
    value = static_cast<int>(mm::db::asInt(r.rows[0][0]));
    return setDBError(mm::db::kOk);
  }
  // A missing library is returned with its text but not logged, unlike a database error.
  if (r.code == mm::db::kNoData) return setDBError(r.code, what + ": no such library");
  EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::getExtendedAttributes", "%s: %s", what.c_str(), r.error.c_str());
  return setDBError(r.code, what + ": " + r.error);
}

// Shared by the single-statement setters. SQL must use ?1 for the library id and number its own
// values from ?2, in the order of ARGS.
int KVMMDBLibInfo::changeLibrary(const char* tag, int libraryId, const std::string& sql,
                                 const std::vector<mm::db::SqlValue>& args) {
  // The library's id is the statement's first value, the caller's follow.
  std::vector<mm::db::SqlValue> values;
  values.reserve(args.size() + 1);
  values.emplace_back(int64_t{libraryId});
  for (const mm::db::SqlValue& arg : args) values.push_back(arg);
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, values);
  // A statement can succeed and still match no library, so the change count is checked as well as
  // the code.
  if (r.code == mm::db::kOk && r.changes > 0) return setDBError(mm::db::kOk);
  const bool noRow = r.code == mm::db::kOk || r.code == mm::db::kNoData;
  const std::string text = "library [" + std::to_string(libraryId) + "]: " + (noRow ? "no row changed" : r.error);
  EvDebug("KVMMDBLibInfo").Error(tag, "%s", text.c_str());
  // With no row changed the statement's own code may be kOk, which would read as success;
  // kErrNoRowChanged is kept instead.
  setDBError(noRow ? mm::db::kErrNoRowChanged : r.code, text);
  return -1;
}

int KVMMDBLibInfo::setAliasName(int libraryId, const char* alias, DBtran*) {
  const std::string name = alias != nullptr ? alias : "";
  // The field's size includes the terminating null, so a name must be shorter than the field. A
  // longer one is refused before any write instead of being cut.
  if (name.size() >= sizeof(MMLibrary_t{}.AliasName)) {
    const std::string text = "library [" + std::to_string(libraryId) + "]: alias name longer than 512 bytes";
    EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::setAliasName", "%s", text.c_str());
    setDBError(mm::db::kErrRefused, text);
    return -1;
  }
  return changeLibrary("KVMMDBLibInfo::setAliasName", libraryId,
                       "UPDATE MMLibrary SET AliasName = ?2 WHERE LibraryId = ?1", {name});
}

int KVMMDBLibInfo::setVMSForLib(int libraryId, int startElementAddress, int direction, DBtran*) {
  return changeLibrary("KVMMDBLibInfo::setVMSForLib", libraryId,
                       "UPDATE MMLibrary SET StartVMSElementAddress = ?2, VMSDirection = ?3 WHERE LibraryId = ?1",
                       {int64_t{startElementAddress}, int64_t{direction}});
}

// Inserts the property or, if the library already has it, replaces its value and modified time
// while created keeps its first value. For a library without a row the SELECT yields nothing, so
// no row changes and changeLibrary reports kErrNoRowChanged.
int KVMMDBLibInfo::setProperty(const char* tag, int libraryId, const char* name, const std::string& value) {
  // One statement: the property is written only for a library with a row.
  return changeLibrary(tag, libraryId,
                       "INSERT INTO MMEntityProp (EntityId, EntityType, propertyName, propDataType, stringVal,"
                       " created, modified, DomionId)"
                       " SELECT ?1, 9, ?2, 3, ?3, strftime('%s', 'now'), strftime('%s', 'now'), 2"
                       " WHERE EXISTS (SELECT 1 FROM MMLibrary WHERE LibraryId = ?1)"
                       " ON CONFLICT (EntityType, propertyName, EntityId, DomionId) DO UPDATE SET"
                       " stringVal = excluded.stringVal, modified = excluded.modified",
                       {std::string(name), value});
}

int KVMMDBLibInfo::setPNPMinDiskSize(int libraryId, int value, DBtran*) {
  return setProperty("KVMMDBLibInfo::setPNPMinDiskSize", libraryId, "PNPMinDiskSize", std::to_string(value));
}

int KVMMDBLibInfo::setHybridCloudLib(int libraryId, int hybridLibraryId, int link, unsigned int userId) {
  // The link is written first, and the user is recorded only when that succeeded. Unlinking stores
  // 0 as the library id and keeps the property row; any LINK other than 0 counts as linking.
  if (setProperty("KVMMDBLibInfo::setHybridCloudLib", libraryId, "HybridCloudLibraryId",
                  std::to_string(link != 0 ? hybridLibraryId : 0)) != 0)
    return -1;
  return setProperty("KVMMDBLibInfo::setHybridCloudLib", libraryId, "HybridCloudChangedBy", std::to_string(userId));
}

int KVMMDBLibInfo::setDescription(int libraryId, const char* description, DBtran* /*tran*/) {
  // The description is ?1 and the library ?2 here, the reverse of the order changeLibrary binds,
  // so this statement cannot be passed to it unchanged.
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMLibrary SET Descript = ?1 WHERE LibraryId = ?2",
                                 {std::string(description != nullptr ? description : ""), int64_t{libraryId}});
  const std::string what = "library [" + std::to_string(libraryId) + "]";
  if (r.code == mm::db::kOk && r.changes > 0) return setDBError(mm::db::kOk);
  const std::string text = what + ": " + (r.code == mm::db::kOk || r.code == mm::db::kNoData ? "no row changed" : r.error);
  EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::setDescription", "%s", text.c_str());
  setDBError(r.code == mm::db::kOk || r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code, text);
  return -1;
}

namespace {

// Inserts one medium per barcode of BARCODES (?6 on) not held by any
// medium: library ?1, spare group ?2, export location ?3, media type ?4.
int insertShelfMedia(int libraryId, int spareGroupId, int locationId, int mediaTypeId,
                     const std::vector<std::string>& barcodes, int& count, std::vector<MediaIdInfo>* created,
                     std::string& error) {
  // COUNT and CREATED are reset first, so that early returns and failures report no media.
  count = 0;
  if (created != nullptr) created->clear();
  std::string values;
  std::vector<mm::db::SqlValue> params = {int64_t{libraryId}, int64_t{spareGroupId}, int64_t{locationId},
                                          int64_t{mediaTypeId}};
  for (const std::string& b : barcodes) {
    if (b.empty()) continue;
    // The value is added before its number is taken, so the size of PARAMS is its placeholder
    // number. After the four fixed values, the barcodes A, empty and B give "(?5), (?6)": the
    // empty one uses up no number.
    params.emplace_back(b);
    values += (values.empty() ? "(?" : ", (?") + std::to_string(params.size()) + ")";
  }
  // An empty VALUES list is not valid SQL, so having no usable barcode ends here as a success with
  // COUNT 0.
  if (values.empty()) return mm::db::kOk;
  // DISTINCT merges repeats within the request and NOT EXISTS leaves out barcodes that a medium
  // already holds. RETURNING yields only the rows really inserted, so their number is the count.
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO MMMedia (BarCode, LibraryId, SpareGroupId, ExportLocationId, MediaTypeId)"
      " SELECT DISTINCT v.column1, ?1, ?2, ?3, ?4 FROM (VALUES " + values + ") v"
      " WHERE NOT EXISTS (SELECT 1 FROM MMMedia m WHERE m.BarCode = v.column1)"
      " RETURNING MediaId, BarCode",
      params);
  if (!r.ok()) {
    error = r.error;
    return r.code;
  }
  count = static_cast<int>(r.rows.size());
  if (created != nullptr) {
    for (const auto& row : r.rows) {
      MediaIdInfo medium;
      medium.MediaId = static_cast<int>(mm::db::asInt(row[0]));
      mm::log::copyTextCut(mm::db::asText(row[1]), medium.BarCode, sizeof medium.BarCode);
      created->push_back(medium);
    }
    // SQL promises no order for RETURNING rows, so the id order is made here.
    std::sort(created->begin(), created->end(),
              [](const MediaIdInfo& a, const MediaIdInfo& b) { return a.MediaId < b.MediaId; });
  }
  return mm::db::kOk;
}

}  // namespace

int KVMMDBLibInfo::createMediaForShelf(int libraryId, int spareGroupId, const char* text, int mediaTypeId,
                                       int locationId, int& count, DBtran* /*tran*/,
                                       std::vector<MediaIdInfo>* created) {
  std::string error;
  // A null or empty text, or a barcode already held, is no error: the result is 0 with COUNT 0, so
  // a caller that needs the medium must check COUNT.
  const int code = insertShelfMedia(libraryId, spareGroupId, locationId, mediaTypeId,
                                    {std::string(text != nullptr ? text : "")}, count, created, error);
  if (code != mm::db::kOk) {
    EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::createMediaForShelf", "%s", error.c_str());
    return setDBError(code, error);
  }
  return setDBError(mm::db::kOk);
}

int KVMMDBLibInfo::createMediaForShelf(int libraryId, int spareGroupId, const std::vector<std::string>& barcodes,
                                       int locationId, int& count, DBtran* /*tran*/,
                                       std::vector<MediaIdInfo>* created) {
  std::string error;
  // This form has no media type argument, so its media are written with type 0.
  const int code = insertShelfMedia(libraryId, spareGroupId, locationId, 0, barcodes, count, created, error);
  if (code != mm::db::kOk) {
    EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::createMediaForShelf", "%s", error.c_str());
    return setDBError(code, error);
  }
  return setDBError(mm::db::kOk);
}
