// The places where a request lets other writers in and what follows them
// (TwoWriterPlaces.h).
#include "oracles/TwoWriterPlaces.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "oracles/RunTexts.h"
#include "platform/effects/Effects.h"

namespace mm::test {

using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

// A call's placesBefore is held against the 1-based point: for point 2, a call with one place
// before it is left out and one with two is kept. Calls keep the order in which the run made them.
std::vector<CallMade> actingCallsAfter(const PointsRun& run, size_t point) {
  std::vector<CallMade> out;
  for (const CallMade& call : run.calls)
    if (call.placesBefore >= point && call.role == CallRole::Acts) out.push_back(call);
  return out;
}

// Takes the difference between the change record at the place and the one at the end, then removes
// at most one row from it: the record of the call that is itself the place.
std::vector<RowChange> afterPoint(const LetIn& point, const std::vector<RowChange>& end) {
  std::vector<RowChange> changes = changedAfter(point.changes, end);
  // A commit point or a wait for workers has no call of its own to take out, so the whole
  // difference counts as what follows.
  if (!point.name.starts_with("call ")) return changes;
  // By its name: a copy worker's call, made on a thread of its own beside
  // the request's, may take the row id before the place's own call.
  const std::string name = point.name.substr(5);
  const auto ofPlace = [&](const RowChange& change) {
    const mm::db::SqlValue* family = change.value("family");
    const mm::db::SqlValue* operation = change.value("operation");
    return isRecordedCall(change) && change.inserted() && family != nullptr && operation != nullptr &&
           mm::db::asText(*family) + "." + mm::db::asText(*operation) == name;
  };
  // The list is not assumed to be in row id order, so the lowest matching id is searched for: of
  // two matching rows 12 and 9, row 9 goes and row 12 stays as later work.
  auto first = changes.end();
  for (auto it = changes.begin(); it != changes.end(); ++it)
    if (ofPlace(*it) && (first == changes.end() || it->rowid < first->rowid)) first = it;
  // Without a match the list must be left alone, since erasing the end iterator is undefined.
  if (first != changes.end()) changes.erase(first);
  return changes;
}

std::vector<RowChange> withoutCallsDecidedBefore(const PointsRun& run, size_t point, std::vector<RowChange> changes) {
  using Call = std::pair<std::string, std::string>;  // name, target
  std::map<Call, std::vector<size_t>> made;           // the places before each call made, in order
  for (const CallMade& call : run.calls) made[{call.name, call.target}].push_back(call.placesBefore);
  // The recorded calls that went (a refused one never reached the watch),
  // by row id: the order they were made in.
  std::vector<const RowChange*> recorded;
  // Walks the run's whole record, not the changes passed in, because the pairing below counts from
  // the run's first call. Numbering only the later rows, or counting refused ones, would pair a
  // row with the wrong call.
  for (const RowChange& change : run.watched.changes) {
    const mm::db::SqlValue* result = change.value("result");
    if (isRecordedCall(change) && change.inserted() && result != nullptr &&
        mm::db::asText(*result) != mm::effects::outcomeName(mm::effects::Outcome::Refused))
      recorded.push_back(&change);
  }
  std::sort(recorded.begin(), recorded.end(),
            [](const RowChange* a, const RowChange* b) { return a->rowid < b->rowid; });
  std::map<Call, size_t> seen;
  std::set<int64_t> before;  // row ids
  for (const RowChange* row : recorded) {
    const mm::db::SqlValue* family = row->value("family");
    const mm::db::SqlValue* operation = row->value("operation");
    const mm::db::SqlValue* target = row->value("target");
    if (family == nullptr || operation == nullptr || target == nullptr) continue;
    const Call call{mm::db::asText(*family) + "." + mm::db::asText(*operation), mm::db::asText(*target)};
    // The nth row of a name and target belongs to the nth call made of them, counted from 0. With
    // point 2 and calls made after 1 and 2 places, the first row is marked (1 < 2) and the second
    // is not. A row with no call to pair with stays unmarked, so it is kept.
    const size_t nth = seen[call]++;
    const auto found = made.find(call);
    if (found != made.end() && nth < found->second.size() && found->second[nth] < point) before.insert(row->rowid);
  }
  // Row ids are unique only within a table, so the test for a recorded call keeps a main-file row
  // with the same id from being dropped.
  std::erase_if(changes, [&](const RowChange& change) {
    return isRecordedCall(change) && change.inserted() && before.count(change.rowid) > 0;
  });
  return changes;
}

// The point must lie between 1 and the number of places, as it indexes the list unchecked. Audit
// records alone do not count as work.
bool worksAfter(const PointsRun& run, size_t point) {
  const std::vector<RowChange> after = afterPoint(run.points[point - 1], run.watched.changes);
  const auto main = [](const RowChange& change) { return change.file == DbFileKind::Main; };
  return std::any_of(after.begin(), after.end(), main) || !actingCallsAfter(run, point).empty();
}

const std::vector<FinalPlace>& finalPlaces() {
  // An empty handler matches whichever request passes the place. TwoWriterPointsTest.cpp fails
  // when a place listed here is passed with work after it, or when a named commit point is neither
  // listed nor passed so.
  static const std::vector<FinalPlace> kFinal = {
      {"", "point ShelfControl::createMedia",
       "media made from fewer barcodes than given: the request answers that next"},
      {"", "point Request::preventReuseOrRecycle",
       "media of a prevent reuse or recycle that did not do them all: the answer that counts them follows"},
      {"", "point SpareGroupControl::keepStepsDone",
       "the steps of a property change before one that failed: its failure follows"},
      {"", "point Request::keepSettingsDone",
       "the settings of a library property change before one that failed: its failure follows"},
      {"", "point MoveMark::clearWithMove",
       "the configuration-only move with its mark cleared: only the resumption of the jobs it suspended follows, "
       "which its failure makes too"},
      {"", "point PutBackLedger::keep (a put-back made stays with its record)",
       "a put-back the frame ran after the request's failure or stop (a partition, a store or its partitions, a "
       "mark, an index cache path): the failure's answer, or more put-backs, follow"},
      {"", "point PutBackLedger::keep (a record of a change that stands is kept)",
       "the record of a command the engine took, which the frame wrote after the request's failure or stop: the "
       "failure's answer, or more put-backs, follow"},
      {"", "point finishAdd", "an add that committed part of its work keeps the rest: the request ends with it"},
      {"onMsgDriveControl", "call LibraryHardware.readOML", "a drive's label read: the label's reply ends the request"},
      {"onMsgMediaAgentControl", "call LibraryHardware.detectDeviceOnMA",
       "the devices of a media agent detected: the answer ends the request"},
      {"onMsgMediaAgentControl", "call LibraryHardware.PerformOSScanForNewDevices",
       "a media agent's operating system scanned for new devices: the answer ends the request"},
      {"onMsgMediaAgentControl", "call RegistryPush.pushRegistryKeysToClient",
       "the client property document is applied once every operation is done: the push of its registry keys is "
       "the request's last step"},
  };
  return kFinal;
}

bool isFinalPlace(std::string_view handler, std::string_view place) {
  const std::vector<FinalPlace>& final = finalPlaces();
  // The place must match whole, prefix included. "call LibraryHardware.readOML" is final for
  // onMsgDriveControl but not for onMsgMediaAgentControl, and an empty handler argument can match
  // only the commit point rows.
  return std::any_of(final.begin(), final.end(), [&](const FinalPlace& f) {
    return f.place == place && (f.handler.empty() || f.handler == handler);
  });
}

}  // namespace mm::test
