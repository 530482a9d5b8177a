// KVMMlibInfo: changes to one library through the MMLibrary binding.
#include "platform/mm/KVMMlibInfo.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "platform/effects/InputRules.h"

#include "Db/Tbl/MMLibrary.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/EngineTran.h"
#include "platform/mmdb/MMEntityPropDB.h"

namespace {

// Works on the library whose id m_libraryId holds, so setLibraryId has to come before the other
// calls. Row setters go through updateRow or SQL of their own, while hardware operations turn
// their arguments into text for requestLibraryHardware. The option setters share setOptionBit,
// which changes one mask inside LibraryAttribute, and two settings reach the entity properties
// through setProperty. The state getters share readState, which refills the member fields from the
// row at each call.
constexpr int kEntityLibraryType = 9;  // entity properties of a library
constexpr int kLocalDomion = 2;

}  // namespace

KVMMlibInfo::KVMMlibInfo(int) {}

int KVMMlibInfo::markLibraryFixed() {
  // The first format with its value picks the row, the second with its values says what to set.
  // The other row setters follow the same pattern and fold any non-zero result into -1.
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "LibraryBroken = %d", 0) == 0 ? 0 : -1;
}

int KVMMlibInfo::getLibraryAttribute() {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = ?1",
                                 {int64_t{m_libraryId}});
  if (r.code != mm::db::kOk) {
    setLastError(r.code, "library [" + std::to_string(m_libraryId) + "]: " +
                             (r.code == mm::db::kNoData ? std::string("no such library") : r.error));
    return -1;
  }
  setLastError(0);
  // With option bit 0x80000000 set, the returned int is negative. Callers have to test single bits
  // with a mask and must not take a negative value as a failure; the last error, cleared just
  // above, tells the two apart.
  return static_cast<int>(mm::db::asInt(r.rows[0][0]));
}

namespace {

// One integer column of library LIBRARYID into VALUE: 0, or the code with
// the reason in TEXT.
int readLibraryColumn(const char* column, int libraryId, int& value, std::string& text) {
  // A column name cannot be bound as a parameter, so it is joined into the statement. COLUMN must
  // therefore stay a literal, as it is in the callers here. VALUE is written only on success.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("SELECT ") + column + " FROM MMLibrary WHERE LibraryId = ?1",
                                 {int64_t{libraryId}});
  if (r.code != mm::db::kOk) {
    text = "library [" + std::to_string(libraryId) + "]: " +
           (r.code == mm::db::kNoData ? std::string("no such library") : r.error);
    return r.code;
  }
  value = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  return 0;
}

}  // namespace

int KVMMlibInfo::enableLibrary() {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "LibraryEnabled = %d", 1) == 0 ? 0 : -1;
}

int KVMMlibInfo::disableLibrary() {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "LibraryEnabled = %d", 0) == 0 ? 0 : -1;
}

int KVMMlibInfo::setAliasName(const char* aliasName) {
  const std::string name = aliasName != nullptr ? aliasName : "";
  // The field also has to hold the terminating zero, so a name exactly as long as the array is
  // refused too. A null pointer has become an empty name by now and clears the alias.
  if (name.size() >= sizeof(MMLibrary_t{}.AliasName)) {
    setLastError(mm::db::kErrRefused, "library [" + std::to_string(m_libraryId) + "]: alias name longer than 512 bytes");
    return -1;
  }
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "AliasName = N'%s'", name.c_str()) == 0 ? 0 : -1;
}

int KVMMlibInfo::getLibraryTypeId() {
  int type = 0;
  std::string text;
  if (const int code = readLibraryColumn("LibraryTypeId", m_libraryId, type, text)) {
    setLastError(code, text);
    return -1;
  }
  setLastError(0);
  return type;
}

bool KVMMlibInfo::readState() {
  // The defaults are set before the read, so that after a failed read, or for a library without a
  // row, the fields do not still hold the values of the library read before.
  m_broken = 1;
  m_enabled = 0;
  m_softState = 0;
  m_aliasName.clear();
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT LibraryBroken, LibraryEnabled, LibrarySoftState, AliasName FROM MMLibrary"
                                 " WHERE LibraryId = ?1",
                                 {int64_t{m_libraryId}});
  if (r.code != mm::db::kOk) {
    // A library without a row is no failed read: its defaults stand.
    setLastError(r.code == mm::db::kNoData ? 0 : r.code, r.error);
    return false;
  }
  setLastError(0);
  m_broken = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  m_enabled = static_cast<int>(mm::db::asInt(r.rows[0][1]));
  m_softState = static_cast<int>(mm::db::asInt(r.rows[0][2]));
  m_aliasName = mm::db::asText(r.rows[0][3]);
  return true;
}

int KVMMlibInfo::getNumFreeSlots() {
  // A slot is tied to its library only through its bay, hence the join. Slots of another SlotType
  // than 1 are not counted, even when they are empty.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT COUNT(*) FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId"
                                 " WHERE b.LibraryId = ?1 AND s.SlotType = 1 AND s.IsOccupied = 0",
                                 {int64_t{m_libraryId}});
  return r.code == mm::db::kOk ? static_cast<int>(mm::db::asInt(r.rows[0][0])) : 0;
}

bool KVMMlibInfo::getBroken() {
  // The row is read again at each call, so two getters in a row run two statements and can see
  // different states if the row changes in between.
  readState();
  return m_broken != 0;
}

bool KVMMlibInfo::getEnabled() {
  readState();
  return m_enabled != 0;
}

bool KVMMlibInfo::getLibraryHardState() {
  readState();
  // The answer comes from LibrarySoftState; 0 and negative values both count as not in service.
  return m_softState > 0;
}

const char* KVMMlibInfo::getLibAliasName(const char*) {
  readState();
  // The pointer leads into m_aliasName, which readState clears and refills. Even a call of
  // getBroken on this object can invalidate it, so a caller that needs the name longer has to copy
  // it.
  return m_aliasName.c_str();
}

int KVMMlibInfo::importMedia(const char* first, const char* second) {
  return requestLibraryHardware("importMedia", std::to_string(m_libraryId),
                                {first ? first : "", second ? second : ""});
}

int KVMMlibInfo::identifyNewMedia(int mediaType, IdentifyMediaActions& action, int spareGroup, int& count) {
  std::string output;
  // Set before the request, so that a failed request reports no action. COUNT is left as the
  // caller passed it in that case.
  action = kIdentifyNothing;
  if (requestLibraryHardware("identifyNewMedia", std::to_string(m_libraryId),
                             {std::to_string(mediaType), std::to_string(spareGroup), std::to_string(count)},
                             &output) != 0)
    return -1;
  int found = 0;
  int acted = 0;
  // The number of values read decides what is taken over. An output "3 1" gives 2: COUNT becomes 3
  // and ACTION kIdentifyFound. "3" gives 1 and sets COUNT alone. An empty output gives EOF, which
  // is negative, so neither is touched.
  const int read = std::sscanf(output.c_str(), "%d %d", &found, &acted);
  if (read >= 1) count = found;
  if (read == 2) action = static_cast<IdentifyMediaActions>(acted);
  return 0;
}

int KVMMlibInfo::doFullScan() {
  // The answer's text is not wanted, hence the null. InventoryScan is the allowance under which
  // this request may run inside a write transaction, unlike the other operations here.
  return requestLibraryHardware("doFullScan", std::to_string(m_libraryId), {std::to_string(m_libraryId)}, nullptr,
                                mm::effects::Allowance::InventoryScan);
}

int KVMMlibInfo::resetLibrary() {
  return requestLibraryHardware("resetLibrary", std::to_string(m_libraryId), {std::to_string(m_libraryId)});
}

int KVMMlibInfo::migrateMagneticLibrary(int mediaAgentId) {
  return requestLibraryHardware("migrateMagneticLibrary", std::to_string(m_libraryId),
                                {std::to_string(mediaAgentId)});
}

int KVMMlibInfo::identifyNewMediaBySlotId(int mediaType, int spareGroup, const std::vector<int>& slotIds) {
  // The number of slots goes before the ids. Media type 2, spare group 7 and slots 11 and 12
  // become "2", "7", "2", "11", "12"; an empty list ends with "0" after the spare group.
  std::vector<std::string> arguments = {std::to_string(mediaType), std::to_string(spareGroup),
                                        std::to_string(slotIds.size())};
  for (int slot : slotIds) arguments.push_back(std::to_string(slot));
  return requestLibraryHardware("identifyNewMediaBySlotId", std::to_string(m_libraryId), arguments);
}

int KVMMlibInfo::preFetchTapes(const std::vector<std::string>& barcodes) {
  // The whole list is checked before the request, so one refused barcode stops the others as well.
  // An empty list passes the loop and is still sent, without arguments.
  for (const std::string& barcode : barcodes) {
    if (const std::optional<std::string> refused = mm::effects::refusalOfPathOrBarcode("barcode", barcode)) {
      setLastError(kErrInvalidArgument, "preFetchTapes: " + *refused);
      return -1;
    }
  }
  return requestLibraryHardware("preFetchTapes", std::to_string(m_libraryId), barcodes);
}

int KVMMlibInfo::getNewMediaSlotMap(std::vector<MMSlotMap>& map) {
  map.clear();
  std::string output;
  if (requestLibraryHardware("getNewMediaSlotMap", std::to_string(m_libraryId), {std::to_string(m_libraryId)},
                             &output, mm::effects::Allowance::HardwareRead) != 0)
    return -1;
  // Entries are gathered here and handed to MAP only once the whole answer has been read. A bad
  // line after several good ones thus leaves MAP empty, not half filled.
  std::vector<MMSlotMap> read;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // Blank lines, also those holding just a carriage return, are skipped and are no error.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream words(line);
    MMSlotMap entry;
    std::string barcode;
    // A barcode needs one byte less than its field, for the terminating zero. Words after the
    // barcode are ignored: "12 ABC001 x" gives slot 12 with barcode ABC001.
    if (!(words >> entry.slotId) || !(words >> barcode) || barcode.size() >= sizeof entry.barcode) {
      setLastError(kErrInvalidArgument,
                   "getNewMediaSlotMap: the answer line [" + mm::effects::printable(line) + "] is no slot entry");
      return -1;
    }
    // The added byte copies the terminating zero; the length check above guarantees that it fits.
    std::memcpy(entry.barcode, barcode.c_str(), barcode.size() + 1);
    read.push_back(entry);
  }
  map = std::move(read);
  return 0;
}

int KVMMlibInfo::getHost(std::string& host) {
  host.clear();
  // The controller with the lowest id wins. One whose ClientId has no APP_Client row drops out of
  // the join, so the next controller is taken instead.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT c.name FROM MMLibraryController lc JOIN APP_Client c ON c.id = lc.ClientId"
                                 " WHERE lc.LibraryId = ?1 ORDER BY lc.LibraryControllerId LIMIT 1",
                                 {int64_t{m_libraryId}});
  if (r.code != mm::db::kOk) {
    setLastError(r.code, "library [" + std::to_string(m_libraryId) + "]: " +
                             (r.code == mm::db::kNoData ? "no host" : r.error));
    return -1;
  }
  host = mm::db::asText(r.rows[0][0]);
  return setLastError(0);
}

int KVMMlibInfo::setScratch(const std::vector<std::string>& barcodes) {
  constexpr int kSpareStatus = 5;
  std::string error;
  // One transaction spans all the barcodes, because a barcode without a medium may turn up after
  // volumes of earlier ones were already updated.
  EngineTran tran(nullptr);
  if (int code = tran.begin(error)) return setLastError(code, error) == 0 ? 0 : -1;
  int result = 0;
  // The test of result ends this loop after a failed volume update, since the break down there
  // leaves only the loop over the media rows.
  for (size_t i = 0; i < barcodes.size() && result == 0; ++i) {
    const auto media = mm::db::execSql(mm::db::DbFile::Main,
                                       "SELECT MediaId FROM MMMedia WHERE LibraryId = ?1 AND BarCode = ?2",
                                       {int64_t{m_libraryId}, barcodes[i]});
    if (media.code != mm::db::kOk) {
      // A barcode that finds no medium is a failure here and is not passed over, so it is given
      // the code of a change without a row.
      result = media.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : media.code;
      error = media.code == mm::db::kNoData ? "no medium of library [" + std::to_string(m_libraryId) +
                                                  "] has the barcode [" + barcodes[i] + "]"
                                            : media.error;
      break;
    }
    // The barcode may match several media of the library; the volumes of each are marked.
    for (const auto& row : media.rows) {
      // The flags are replaced as a whole, not combined with their former value.
      const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMVolume SET VolumeFlags = ?2 WHERE MediaId = ?1",
                                     {mm::db::asInt(row[0]), int64_t{kSpareStatus}});
      if (!r.ok()) {
        result = r.code;
        error = r.error;
        break;
      }
    }
  }
  // The transaction is ended with the loops' result, and what end returns is what the caller is
  // told. Success is therefore not known before this call.
  result = tran.end(result, error);
  if (result == 0) return setLastError(0);
  setLastError(result, error);
  return -1;
}

int KVMMlibInfo::setOptionBit(unsigned int mask, bool on) {
  // One of the two masks is always 0, so a single expression serves both directions. With
  // attribute 0x9, clearing 0x8 gives (0x9 | 0) & ~0x8 = 0x1; setting it again gives (0x1 | 0x8) &
  // ~0 = 0x9. The database computes from the row's current value, so no earlier read is needed
  // that another writer could make stale.
  const int set = on ? static_cast<int>(mask) : 0;
  const int clear = on ? 0 : static_cast<int>(mask);
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "LibraryAttribute = (LibraryAttribute | %d) & ~%d", set,
                              clear) == 0
             ? 0
             : -1;
}

int KVMMlibInfo::setLibraryAutoClean(bool on) { return setOptionBit(0x1, on); }
int KVMMlibInfo::setLibraryAutoDiscover(bool on, int value) {
  // The bit is written first; when that fails, the property is not touched.
  if (setOptionBit(0x8, on) != 0) return -1;
  // Switching off stores "0" whatever VALUE holds: (false, 30) does not keep the 30.
  return setProperty("AutoDiscoverValue", std::to_string(on ? value : 0));
}
int KVMMlibInfo::setLibraryIgnoreReadOMLError(bool on) { return setOptionBit(0x10, on); }
int KVMMlibInfo::setLibraryOverWriteWrongDomion(bool on) { return setOptionBit(0x20, on); }
int KVMMlibInfo::setLibraryAutoStuckTapeRecovery(bool on) { return setOptionBit(0x40, on); }
int KVMMlibInfo::setLibraryMarkExportMediaFull(bool on) { return setOptionBit(0x80, on); }
int KVMMlibInfo::setLibraryMarkStuckMediaFull(bool on) { return setOptionBit(0x100, on); }
int KVMMlibInfo::setLibraryMarkDriveOfflineOnExceedThresholds(bool on) { return setOptionBit(0x400, on); }
int KVMMlibInfo::setLibraryUseDriveWhenNeedsCleaning(bool on) { return setOptionBit(0x800, on); }
int KVMMlibInfo::setLibraryUnMountOnUnloadFailure(bool on) { return setOptionBit(0x1000, on); }
int KVMMlibInfo::setCheckCleaningMediaLoaded(bool on) { return setOptionBit(0x1000, on); }
int KVMMlibInfo::setLibraryDriveNeedsCleanOnExeedingThreshold(bool on) { return setOptionBit(0x2000, on); }
int KVMMlibInfo::setUseExportableMedia(bool on) { return setOptionBit(0x8000, on); }
int KVMMlibInfo::setCheckForCleaningMediaLoaded(bool on) { return setOptionBit(0x10000, on); }
int KVMMlibInfo::setCheckDriveSerialNumber(bool on) { return setOptionBit(0x20000, on); }
int KVMMlibInfo::setMarkMediaAppendable(bool on) { return setOptionBit(0x40000, on); }
int KVMMlibInfo::setCheckTapeAlerts(bool on) { return setOptionBit(0x80000, on); }
int KVMMlibInfo::setShowPopupOnGui(bool on) { return setOptionBit(0x200000, on); }
int KVMMlibInfo::setChunkReadOnly(bool on) { return setOptionBit(0x800000, on); }
int KVMMlibInfo::setUseScsiReserve(bool on) { return setOptionBit(0x1000000, on); }
int KVMMlibInfo::setDriveNeedsCleaningOnCRC(bool on) { return setOptionBit(0x2000000, on); }
int KVMMlibInfo::setSingleInstanceMode(bool on) { return setOptionBit(0x10000000, on); }
int KVMMlibInfo::setAutoCreateStoragePolicy(bool on) { return setOptionBit(0x20000000, on); }
// This mask does not fit a positive int, hence the unsigned literal and parameter. setOptionBit
// casts it to a negative int with the same bits, which suits the %d of the statement.
int KVMMlibInfo::setAutoAddDatapath(bool on) { return setOptionBit(0x80000000u, on); }

int KVMMlibInfo::setLibraryReadRetry(bool on, int intervalSeconds, int attempts) {
  // The bit is handled here and not by setOptionBit, so that it changes in the same statement as
  // the two retry columns. Those are written also when ON is false, so the caller's numbers
  // replace the stored ones either way.
  const int set = on ? 0x40000000 : 0;
  const int clear = on ? 0 : 0x40000000;
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId,
                              "LibraryAttribute = (LibraryAttribute | %d) & ~%d, ReadRetryIntervalInSec = %d, "
                              "ReadRetryAttempts = %d",
                              set, clear, intervalSeconds, attempts) == 0
             ? 0
             : -1;
}

int KVMMlibInfo::setConfigParam(const char* configuration) {
  const std::string text = configuration != nullptr ? configuration : "";
  // As with the alias name, the terminating zero needs a byte of the field, and a null pointer
  // counts as an empty string.
  if (text.size() >= sizeof(MMLibrary_t{}.ConfigParams)) {
    setLastError(mm::db::kErrRefused,
                 "library [" + std::to_string(m_libraryId) + "]: configuration string longer than 256 bytes");
    return -1;
  }
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "ConfigParams = '%s'", text.c_str()) == 0 ? 0 : -1;
}

int KVMMlibInfo::setTURIntervalInSec(int seconds) {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "TURIntervalInSec = %d", seconds) == 0 ? 0 : -1;
}

int KVMMlibInfo::setLibraryCheckStdAlnMedia(bool on, int seconds) {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "StdAlnChkIntervalInSec = %d", on ? seconds : 0) == 0
             ? 0
             : -1;
}

int KVMMlibInfo::setLibraryMediaAppendable(bool on, int seconds) {
  // SECONDS is stored as passed, with no conversion from days: (true, 86400) stores 86400.
  // Switching off stores 0 and ignores SECONDS.
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "UseWithinDaysInSec = %d", on ? seconds : 0) == 0 ? 0
                                                                                                                : -1;
}

int KVMMlibInfo::setLibraryDriveCleanDriveInterval(int seconds) {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "DriveCleanIntervalInSec = %d", seconds) == 0 ? 0 : -1;
}

int KVMMlibInfo::setLibraryOverWriteStdAlnMedia(bool on, int seconds) {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "StdAlnMedRetentionTime = %d", on ? seconds : 0) == 0
             ? 0
             : -1;
}

int KVMMlibInfo::changeMountUnmountTimeouts(int mountSeconds, int unmountSeconds, int cacheMountPeriodSeconds) {
  // Each value appears twice, once for the test and once for the ELSE, so the arguments must stay
  // in the order of the six placeholders. A call with (300, -1, 0) sets the mount timeout to 300,
  // keeps the unmount timeout and sets the cache period to 0.
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId,
                              "MountTimeoutSec = CASE WHEN %d = -1 THEN MountTimeoutSec ELSE %d END, "
                              "UnmountTimeoutSec = CASE WHEN %d = -1 THEN UnmountTimeoutSec ELSE %d END, "
                              "CacheMountPeriodInSec = CASE WHEN %d = -1 THEN CacheMountPeriodInSec ELSE %d END",
                              mountSeconds, mountSeconds, unmountSeconds, unmountSeconds, cacheMountPeriodSeconds,
                              cacheMountPeriodSeconds) == 0
             ? 0
             : -1;
}

int KVMMlibInfo::getLowWatermark() {
  int value = 0;
  std::string text;
  if (const int code = readLibraryColumn("LowWaterMarkMB", m_libraryId, value, text)) {
    setLastError(code, text);
    return -1;
  }
  // Clears what an earlier call left, so that a stored -1 can be told from a failed read by the
  // error code.
  setLastError(0);
  return value;
}

int KVMMlibInfo::setLowWatermark(int value) {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "LowWaterMarkMB = %d", value) == 0 ? 0 : -1;
}

int KVMMlibInfo::setEjectStandAloneMedia(bool on) { return setProperty("EjectStandAloneMedia", on ? "1" : "0"); }

int KVMMlibInfo::setProperty(const char* name, const std::string& value) {
  int id = 0;
  std::string text;
  // The id read is not used. The read only makes sure that the library has a row, so that no
  // property is written for an unknown id. A missing row is reported with the same code as in
  // changeDefaultSpareGroup.
  if (const int code = readLibraryColumn("LibraryId", m_libraryId, id, text)) {
    setLastError(code == mm::db::kNoData ? mm::db::kErrNoRowChanged : code, text);
    return -1;
  }
  MMDebug debug;
  MMEntityPropDB properties(debug);
  if (properties.setStringValue(m_libraryId, kEntityLibraryType, name, value, nullptr, kLocalDomion) != 0) {
    // The property object's own error code comes first; its database error is used only when that
    // code is 0.
    setLastError(properties.getErrorCode() != 0 ? properties.getErrorCode() : properties.getDBError(),
                 properties.getErrorText());
    return -1;
  }
  setLastError(0);
  return 0;
}

int KVMMlibInfo::changeDefaultSpareGroup(int spareGroupId) {
  // The WHERE clause takes the former default groups and the chosen one, and the CASE gives 2 to
  // the chosen and 34 (0x22) to the others. With group 4 as default, choosing 7 turns 4 into 34
  // and 7 into 2. Without the EXISTS, choosing a group of another library would still demote group
  // 4 and leave no default.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE MMSpareGroup SET SpareGroupType = CASE WHEN SpareGroupId = ?1 THEN 2 ELSE 34 END"
                                 " WHERE LibraryId = ?2 AND (SpareGroupType = 2 OR SpareGroupId = ?1)"
                                 " AND EXISTS (SELECT 1 FROM MMSpareGroup WHERE SpareGroupId = ?1 AND LibraryId = ?2)",
                                 {int64_t{spareGroupId}, int64_t{m_libraryId}});
  // An accepted statement may have matched nothing, so the count of changed rows is tested too.
  // That case and kNoData both end as kErrNoRowChanged.
  if (r.code == mm::db::kOk && r.changes > 0) return setLastError(0);
  setLastError(r.code == mm::db::kOk || r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code,
               "spare group [" + std::to_string(spareGroupId) + "] of library [" + std::to_string(m_libraryId) +
                   "]: " + (r.code == mm::db::kOk || r.code == mm::db::kNoData ? "no row changed" : r.error));
  return -1;
}

std::string KVMMlibInfo::getDefaultSpareGrpName() {
  // Should several groups have type 2, the one with the lowest id gives the name.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT SpareGroupName FROM MMSpareGroup WHERE LibraryId = ?1 AND SpareGroupType = 2"
                                 " ORDER BY SpareGroupId LIMIT 1",
                                 {int64_t{m_libraryId}});
  // No default spare group is no failed read.
  setLastError(r.code == mm::db::kOk || r.code == mm::db::kNoData ? 0 : r.code, r.error);
  return r.code == mm::db::kOk ? mm::db::asText(r.rows[0][0]) : std::string();
}
