// Operation 15 of the spare media group control request: the group's name,
// water marks, attribute bits, default media type and barcode patterns,
// each changed through the platform's spare group interfaces when the
// request gives a new value, all changes in one audit record.
//
// A failing step ends the request with its failure reply after the steps
// before it were kept (keepStepsDone, a named commit point), with the
// record of the changes they made: a failure never undoes them, as each
// platform call keeps its change by itself.  The association of the
// barcode patterns runs in a savepoint of its own, so one that fails leaves
// the links as they were, and the record then shows no pattern.  The
// record is written once: at the end, or before the failure reply; only
// when a change it shows was made (the default media type has no
// parameter).  While the request's schedule is open its transaction holds
// the steps, and the failure undoes them with it: the association's reply
// says the other changes stay only when they were kept.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/media/EvMediaMgr_MediaGroups_control.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "platform/db/DBtran.h"
#include "platform/db/RequestTran.h"
#include "platform/mm/KVMMDBBarCodePatterns.h"
#include "platform/mm/KVMMDBSpareGroup.h"
#include "platform/mm/KVMMspareGroup.h"
#include "platform/mmdb/MMBarCodePatternsDB.h"
#include "platform/mmdb/MMDebug.h"

namespace mm::mediagroups {

namespace {

constexpr int kEntityMediaGroup = 67;
constexpr int kAuditProperties = 0x540000af;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamGroupName = 0x550000c1;
constexpr int kParamNewName = 0x55000011;
constexpr int kParamLowWaterMark = 0x55000184;
constexpr int kParamHighWaterMark = 0x55000185;
constexpr int kParamAttributes = 0x55000186;
constexpr int kParamAddedPatterns = 0x550000b9;
constexpr int kParamRemovedPatterns = 0x55000357;

constexpr unsigned long kMsgNameChanged = 0x4200002b;
constexpr unsigned long kMsgLowWaterMarkChanged = 0x4200002c;
constexpr unsigned long kMsgPatternsNotChanged = 0x23000191;  // group id, error text
constexpr unsigned long kMsgOtherChangesStay = 0x2300076c;
constexpr unsigned long kMsgNotStored = 0x230001e3;  // the database did not keep the steps done

// The spare group interfaces' answer for a water mark they keep as it is:
// no failure.
constexpr int kWaterMarkKept = 267;

constexpr int kTextSize = 1024;

}  // namespace

Step SpareGroupControl::changeProperties() {
  mm::request::AuditRecord audit(kEntityMediaGroup, groupId_, kAuditProperties, who_.user);
  audit.param(kParamLibraryName, libraryName_).param(kParamGroupName, std::string(group_.SpareGroupName));
  // A change the record shows was made (name, water marks, attributes),
  // and, beside them, whether the default media type was set (no record).
  bool recorded = false;
  bool mediaTypeSet = false;
  // A failing step keeps the steps before it with their record, then
  // answers TEXT.
  auto failWith = [&](const std::string& text) {
    bool kept = false;
    if (Step step = keepStepsDone(audit, recorded, kept); step != Step::Next) return step;
    return answer(0, text);
  };
  auto fail = [&](const std::string& text) {
    responder_.log().error("%s", text.c_str());
    return failWith(text);
  };
  auto failData = [&](const MMS2BaseError& object) { return failWith(responder_.failureText(object)); };

  KVMMspareGroup group(groupId_, 1);
  const char* currentName = group.getName();
  std::string current = currentName != nullptr ? currentName : "Unknown";
  KVMMDBSpareGroup groups;

  if (nameGiven_ && !newName_.empty() && newName_ != current) {
    if (const std::optional<std::string> refused = mm::request::nameRefusal(newName_, who_.locale)) return fail(*refused);
    if (groups.setSpareGroupName(groupId_, newName_.c_str(), nullptr) == -1) return failData(groups);
    responder_.log().error("%s", mm::request::locText(kMsgNameChanged, 0, current, newName_).c_str());
    current = newName_;
    audit.param(kParamNewName, newName_);
    recorded = true;
  }

  if (lowWaterGiven_) {
    const int old = group.getLowWaterMark();
    if (lowWater_ != old) {
      if (group.setLowWaterMark(lowWater_) == -1 && group.GetErrorCode() != kWaterMarkKept)
        return failWith(responder_.failureText(group));
      alert_.fmtMsgString("%s", mm::request::locText(kMsgLowWaterMarkChanged, 0, current, int64_t{old}, lowWater_).c_str());
      audit.param(kParamLowWaterMark, int64_t{old}, static_cast<unsigned int>(lowWater_));
      recorded = true;
    }
  }

  if (highWaterGiven_ && highWater_ != group_.HighWaterMark) {
    if (groups.setHighWaterMark(groupId_, highWater_, nullptr) == -1 && groups.getErrorCode() != kWaterMarkKept &&
        groups.getDBError() != kWaterMarkKept)
      return failData(groups);
    audit.param(kParamHighWaterMark, group_.HighWaterMark, static_cast<unsigned int>(highWater_));
    recorded = true;
  }

  if (attributesGiven_ && attributes_ != group_.Attributes) {
    if (groups.setAttributes(groupId_, attributes_, nullptr) == -1) {
      responder_.log().error("Failed to set the attributes for the Scratch Pool: %u", static_cast<unsigned>(groupId_));
      return fail("Failed to set the attributes for the Scratch Pool");
    }
    audit.param(kParamAttributes, group_.Attributes, static_cast<unsigned int>(attributes_));
    recorded = true;
  }

  if (mediaTypeGiven_) {
    if (groups.setMediaType(groupId_, defaultMediaType_, nullptr) == -1) {
      responder_.log().error("Failed to set the default media type for the Scratch Pool: %u",
                             static_cast<unsigned>(groupId_));
      return fail("Failed to set the default media type for the Scratch Pool");
    }
    mediaTypeSet = true;
  }

  MMDebug debug;
  MMBarCodePatternsDB patternRows(debug);
  std::vector<MMBarCodePatterns_t> currentPatterns;
  int count = 0;
  if (patternRows.getPatterns(groupId_, currentPatterns, count, nullptr) != 0) {
    // The change goes on without them, but its record would name the
    // patterns wrongly: its writes may not be kept.
    responder_.log().error("Failed to get the barcode patterns for scratchPool: %d", groupId_);
    mm::db::failWrites("the barcode patterns of spare group [" + std::to_string(groupId_) + "] could not be read");
    currentPatterns.clear();
  }
  // The name of pattern ID into NAMES, followed by one blank.
  auto appendName = [&](int id, std::string& names) {
    MMBarCodePatterns_t record;
    if (patternRows.getPatternInfo(id, record, nullptr) != 0) {
      char text[kTextSize] = {};
      const int code = patternRows.getErrorCode() != 0 ? patternRows.getErrorCode() : patternRows.getDBError();
      patternRows.getErrorStringForCode(code, text, sizeof text, 0);
      responder_.log().error("Failed to get the pattern[%d] Info due to error[%d, %s]", id, code, text);
      return false;
    }
    names += record.name;
    names += ' ';
    return true;
  };
  auto isCurrent = [&](int id) {
    return std::any_of(currentPatterns.begin(), currentPatterns.end(),
                       [id](const MMBarCodePatterns_t& p) { return p.patternId == id; });
  };
  // The pattern names the record shows once the association is made: the
  // added ones when a change was recorded or a pattern is added, then the
  // removed ones when the group had patterns and a change was recorded, or
  // a pattern is added or removed.
  bool anyAdded = false;
  bool anyRemoved = false;
  std::string added;
  for (int id : patterns_) {
    if (isCurrent(id)) continue;
    if (!appendName(id, added)) return fail("Failed to get pattern info for sparegroup");
    anyAdded = true;
  }
  std::string removed;
  for (const MMBarCodePatterns_t& p : currentPatterns) {
    if (std::find(patterns_.begin(), patterns_.end(), p.patternId) != patterns_.end()) continue;
    if (!appendName(p.patternId, removed)) return fail("Failed to get pattern info for sparegroup");
    anyRemoved = true;
  }

  // The association in a savepoint of its own: one that fails puts back
  // the links it removed, and the steps before it stay.
  KVMMDBBarCodePatterns associations;
  DBtran links;
  std::string linkError;
  int linked = links.startTran();
  if (linked != 0) {
    linkError = links.getErrorStr(linked);
  } else if ((linked = associations.reassociatePatterns(patterns_, groupId_, &links)) != 0) {
    char text[kTextSize] = {};
    associations.getLastError(text, sizeof text);
    mgr_.getLocalizedErrorString(associations.getErrorCode(), text, sizeof text);
    linkError = text;
    links.rollbackTran();
  } else if ((linked = links.commitTran()) != 0) {
    linkError = links.getErrorStr(linked);
  }
  if (linked != 0) {
    responder_.log().error("%s", "Unable to add barcode Pattern");
    // The record tells of the changes made before the patterns alone.
    bool kept = false;
    if (Step step = keepStepsDone(audit, recorded, kept); step != Step::Next) return step;
    schedule_.end(responder_.tag());
    std::string reply = responder_.text(kMsgPatternsNotChanged, groupId_, linkError);
    if (kept && (recorded || mediaTypeSet)) reply += " " + responder_.text(kMsgOtherChangesStay);
    responder_.answerPlain(false, reply);
    result_ = false;
    return Step::Answered;
  }
  if (recorded || anyAdded) audit.param(kParamAddedPatterns, added);
  if (!currentPatterns.empty() && (recorded || anyAdded || anyRemoved)) audit.param(kParamRemovedPatterns, removed);
  if (recorded || anyAdded || anyRemoved) audit.write();
  return Step::Next;
}

Step SpareGroupControl::keepStepsDone(mm::request::AuditRecord& audit, bool recorded, bool& kept) {
  if (recorded) audit.write();
  // Inside the open schedule its transaction holds the steps, and the
  // failure undoes them with it.
  if (schedule_.isOpen()) return Step::Next;
  if (mm::request::commitPoint(responder_.log(), "the steps of a property change done before a failing one stay") != 0)
    return answer(0, responder_.text(kMsgNotStored));
  kept = true;
  return Step::Next;
}

}  // namespace mm::mediagroups
