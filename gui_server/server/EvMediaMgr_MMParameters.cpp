// The media manager parameters area: the console reads every threshold,
// barcode pattern, SAN switch proxy and exposed configuration parameter in
// one reply (here), and changes them with one element request
// (EvMediaMgr_MMParameters_set.cpp).  Both are called by the host by name.
//
// The get reply (type 8249) is always begun and ended; a part that cannot
// be read logs its line and adds nothing, and the reply goes on with the
// rest.  A switch's password is never sent.  The get request changes
// nothing and asks for no right.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Db/Proc/MMS2GetBarCodePatternsList.h"
#include "Db/Proc/MMS2GetDriveThresholds.h"
#include "Db/Proc/MMS2GetLibraryThresholds.h"
#include "Db/Proc/MMS2GetMediaThresholds.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvEvent.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/BarcodePatternItem.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMSanDataPath.h"
#include "platform/mmdb/MMConfigsDB.h"

MM_HOST_CALL_AREA(MMParameters) {
  MM_HOST_CALL(table, onMsgGetMediaMgrParameters, Reads);
  MM_HOST_CALL(table, onMsgSetMediaMgrParameters, Writes);
}

namespace {

const char kGetTag[] = "EvMediaMgr::onMsgGetMediaMgrParameters";

constexpr unsigned long kParametersReply = 8249;
constexpr unsigned long kMediaThresholdElement = 7124;
constexpr unsigned long kDriveThresholdElement = 7125;
constexpr unsigned long kLibraryThresholdElement = 8363;
constexpr unsigned long kBarcodePatternElement = 8486;
constexpr unsigned long kSwitchIdNameElement = 8900;
constexpr unsigned long kSwitchFirstTextElement = 8901;
constexpr unsigned long kSwitchSecondTextElement = 8902;
constexpr unsigned long kParameterElement = 9136;
constexpr unsigned long kParameterDisplayElement = 9463;
constexpr unsigned long kParameterSubsystemElement = 9464;

constexpr unsigned long kRecordSize = MessageInfo::kElementCapacity;
// The configuration parameter record: name, display name, value, type,
// smallest, largest, then the description.
constexpr size_t kParameterNameSize = 128;
constexpr size_t kParameterFixedPart = 272;
constexpr size_t kDescriptionSize = 3827;  // at most 3,826 characters
constexpr size_t kDisplayTextSize = 128;
constexpr int kBooleanType = 1;
constexpr unsigned long kNoPropertyInformation = 0x4000009e;

// The threshold records are runs of 32-bit words before the type's name.
// The element carries the words and the name, no byte past them: every word
// is set and the name written, so nothing of the record is zeroed first.
class ThresholdRecord {
 public:
  explicit ThresholdRecord(size_t fixedPart) : fixedPart_(fixedPart) {}
  void set(size_t offset, int value) { std::memcpy(bytes_ + offset, &value, sizeof value); }
  // The name after the fixed part; returns the element's length (no NUL).
  unsigned long name(const char* text) {
    const size_t length = strnlen(text, kRecordSize - fixedPart_ - 1);
    std::memcpy(bytes_ + fixedPart_, text, length);
    return static_cast<unsigned long>(fixedPart_ + length);
  }
  const char* data() const { return bytes_; }

 private:
  size_t fixedPart_;
  char bytes_[kRecordSize];
};

// Copies a column's text (up to its NUL) into a zeroed field: a row buffer
// keeps the bytes of earlier rows after its NUL, the element must not.
template <size_t N, size_t M>
void copyField(char (&field)[N], const char (&column)[M]) {
  static_assert(N >= M, "the column fits its field");
  std::memcpy(field, column, strnlen(column, M - 1));
}

// Reads every row of PROCEDURE, run with INPUT at isolation 4, handing
// each to ADD; a fetch that ends with an error logs ERRORTEXT.
template <class Procedure, class Add>
void eachRow(int input, const char* errorText, Add add) {
  Procedure procedure(nullptr);
  procedure.setIsolationType(4);
  procedure.setValues(input);
  const int code = mm::request::eachRow(procedure, add);
  if (code != 100) EvDebug(kGetTag).debug(errorText, procedure.getErrorStr(code));
}

// The SAN switch proxies: id and name, first text, second text; never the
// password.
void addSanSwitches(EvReturnData& reply) {
  std::vector<MMSanSwitchInfo> switches;
  if (KVMMSanDataPath(1).getSwitchList(switches) == -1) {
    EvDebug(kGetTag).debug("Failed to get switch list from Media Manager");
    return;
  }
  for (const MMSanSwitchInfo& s : switches) {
    char idName[4 + sizeof s.switchName];
    std::memcpy(idName, &s.switchId, 4);
    const size_t nameLength = strnlen(s.switchName, sizeof s.switchName);
    std::memcpy(idName + 4, s.switchName, nameLength);
    reply.add(kSwitchIdNameElement, idName, 4 + nameLength);
    reply.add(kSwitchFirstTextElement, s.firstText, strnlen(s.firstText, sizeof s.firstText));
    reply.add(kSwitchSecondTextElement, s.secondText, strnlen(s.secondText, sizeof s.secondText));
  }
}

// The configuration parameters shown to users, each as its record, its
// display text and its subsystem id.
void addConfigParameters(EvReturnData& reply, const mm::request::Identity& who) {
  const long long sequence = who.sequence;
  MMDebug debug(kGetTag);
  MMConfigsDB configs(debug);
  MMConfigs_t* list = nullptr;
  int count = 0;
  if (configs.getConfigParamList(list, count, nullptr) != 0) {
    EvDebug(kGetTag).error("Failed to get Configuration parameter list for GUI");
    return;
  }
  // One record, display text and event serve every parameter in turn.
  char record[kRecordSize];
  std::string display;
  const EvEvent event(kGetTag);
  for (int i = 0; i < count; ++i) {
    const MMConfigs_t& row = list[i];
    if (row.bExposeInGUI == 0) continue;
    // The fixed part is zeroed (the names' bytes after their NULs, an empty
    // description); the description is written after it, and the three
    // bytes the element carries past the description's NUL are zeroed below.
    std::memset(record, 0, kParameterFixedPart + 4);
    mm::log::copyTextCut(row.name, record, kParameterNameSize);
    const int bounds[4] = {row.value, row.nType, row.nType == kBooleanType ? 0 : row.nMin,
                           row.nType == kBooleanType ? 1 : row.nMax};
    std::memcpy(record + 2 * kParameterNameSize, bounds, sizeof bounds);
    char* description = record + kParameterFixedPart;

    int nameId = -1;
    int descriptionId = -1;
    if (KVMMDBbase::getConfigPropertyNameAndDescriptionEvEventCodes(row.name, nameId, descriptionId) == 0) {
      char text[kDisplayTextSize];
      display = event.evPrintf(static_cast<unsigned long>(nameId), text, sizeof text, sequence);
      event.evPrintf(static_cast<unsigned long>(descriptionId), description, kDescriptionSize, sequence);
    } else if (row.fallBackValueName[0] != '\0') {
      display = row.fallBackValueName;
    } else {
      display.assign(row.name, strnlen(row.name, 511));
      EvGetLocText(kNoPropertyInformation, description, kDescriptionSize, who.locale);
    }
    mm::log::copyTextCut(display, record + kParameterNameSize, kParameterNameSize);
    const size_t descriptionLength = strnlen(description, kDescriptionSize - 1);
    std::memset(description + descriptionLength, 0, 4);
    reply.add(kParameterElement, record, kParameterFixedPart + descriptionLength + 4);
    reply.add(kParameterDisplayElement, display.c_str(), display.size() + 1);
    reply.add(kParameterSubsystemElement, &row.nConfigSubSystemId, 4);
  }
  MMConfigsDB::DeleteList(list);
}

}  // namespace

bool EvMediaMgr::onMsgGetMediaMgrParameters(const MessageInfo* info) {
  const long long sequence = info->header.sequenceNumber;
  begin(kParametersReply, sequence, &info->connection, true);
  const int input = static_cast<int>(info->parameterWord(1));

  eachRow<MMS2GetMediaThresholds>(input, "Error retrieving media thresholds, error = %s",
                                  [&](const MMS2GetMediaThresholds_t& row) {
                                    ThresholdRecord r(36);
                                    r.set(0, -1);
                                    r.set(4, row.numOfSoftErrsThreshold);
                                    r.set(8, row.monthsInUseThreshold / 12);
                                    r.set(12, row.numOfHardErrsThreshold);
                                    r.set(16, row.numOfReusesThreshold);
                                    r.set(20, -1);
                                    r.set(24, -1);
                                    r.set(28, row.shortLengthDurabilityThreshold);
                                    r.set(32, row.mediaTypeId);
                                    const unsigned long length = r.name(row.mediaTypeName);
                                    add(kMediaThresholdElement, r.data(), length);
                                  });
  eachRow<MMS2GetDriveThresholds>(input, "Error retrieving drive thresholds, error = %s",
                                  [&](const MMS2GetDriveThresholds_t& row) {
                                    ThresholdRecord r(44);
                                    r.set(0, -1);
                                    r.set(4, row.softErrsSinceCleanThreshold);
                                    r.set(8, row.softErrsLifeTimeThreshold);
                                    r.set(12, row.hardErrsSinceCleanThreshold);
                                    r.set(16, row.hardErrsLifeTimeThreshold);
                                    r.set(20, -1);
                                    r.set(24, -1);
                                    r.set(28, row.mtsUsedSinceCleanThreshold);
                                    r.set(32, row.mtsUsedLifeTimeThreshold);
                                    r.set(36, row.cleaningDurationSec);
                                    r.set(40, row.driveTypeId);
                                    const unsigned long length = r.name(row.driveTypeName);
                                    add(kDriveThresholdElement, r.data(), length);
                                  });
  eachRow<MMS2GetLibraryThresholds>(input, "Error retrieving library thresholds, error = %s",
                                    [&](const MMS2GetLibraryThresholds_t& row) {
                                      ThresholdRecord r(20);
                                      r.set(0, row.softErrsSinceFixThreshold);
                                      r.set(4, row.softErrsLifeTimeThreshold);
                                      r.set(8, row.hardErrsSinceFixThreshold);
                                      r.set(12, row.hardErrsLifeTimeThreshold);
                                      r.set(16, row.libraryTypeId);
                                      const unsigned long length = r.name(row.libraryTypeName);
                                      add(kLibraryThresholdElement, r.data(), length);
                                    });
  eachRow<MMS2GetBarCodePatternsList>(0, "Error retrieving the list of barcode Patterns, error = %s",
                                      [&](const MMS2GetBarCodePatternsList_t& row) {
                                        barcodePatternItem item;
                                        item.patternId = row.o_patternId;
                                        item.patternType = row.o_OredPatternType;
                                        item.isSelected = row.o_isSelected;
                                        item.flag = row.o_flag;
                                        copyField(item.name, row.o_patternName);
                                        copyField(item.description, row.o_descript);
                                        copyField(item.beginsWith, row.o_patternParamBeginsWith);
                                        copyField(item.endsWith, row.o_patternParamEndsWith);
                                        copyField(item.contains, row.o_patternParamContains);
                                        copyField(item.excludes, row.o_patternParamExcludes);
                                        copyField(item.rangeFrom, row.o_patternParamRangeFrom);
                                        copyField(item.rangeTo, row.o_patternParamRangeTo);
                                        copyField(item.excludeRangeFrom, row.o_patternParamExcludeRangeFrom);
                                        copyField(item.excludeRangeTo, row.o_patternParamExcludeRangeTo);
                                        add(kBarcodePatternElement, &item, sizeof item);
                                      });
  addSanSwitches(*this);
  addConfigParameters(*this, identity());
  end(0);
  return true;
}

