// What a run left, as texts (RunTexts.h).
#include "oracles/RunTexts.h"

#include <strings.h>

#include <regex>

namespace mm::test {

using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

const std::vector<ClockColumn> kClockColumns = {
    // The main file: work stored for the job and task services, the rows
    // that keep when they were last changed.
    {"Tasks", "time"},
    {"Schedules", "time"},
    {"WorkQueue", "time"},
    {"JMJobInfo", "jobStartTime"},
    {"MMExportLocation", "ModifiedTime"},
    {"MMEntityProp", "created"},
    {"MMEntityProp", "modified"},
    {"MMLibrary", "LibraryInstallTime"},
    {"MMMediaRefreshing", "PickedTime"},
    {"APP_DomionProp", "modified"},
    {"MMPowerMgmtHost", "LastPowerMgmtUpdateTime"},
    // A stand-alone labelling pattern is named after the time it was made.
    {"MMBarCodePatterns", "PatternName"},
    // The platform file: every record and recorded call.
    {"AuditTrail", "auditTime"},
    {"Alerts", "alertTime"},
    {"Events", "eventTime"},
    {"PlatformRequests", "time"},
};

namespace {

bool isClockColumn(const std::string& table, const std::string& column) {
  for (const ClockColumn& clock : kClockColumns)
    if (table == clock.table && strcasecmp(column.c_str(), std::string(clock.column).c_str()) == 0) return true;
  return false;
}

// A secret sealed again by each run (a password in a JSON text) differs
// between runs that stored the same one.
std::string maskSecrets(std::string text) {
  static const std::regex sealed(R"re(("[A-Za-z]*(Pwd|Password|password)"\s*:\s*")[^"]*")re");
  return std::regex_replace(text, sealed, "$1*\"");
}

}  // namespace

bool isRecordedCall(const RowChange& change) {
  return change.file == DbFileKind::Platform && change.table == "PlatformRequests";
}

bool isRefusalAlert(const RowChange& change) {
  if (change.file != DbFileKind::Platform || change.table != "Alerts") return false;
  const mm::db::SqlValue* condition = change.value("condition");
  return condition != nullptr && mm::db::asInt(*condition) == 12;
}

std::map<std::string, std::string> runTexts(const std::vector<RowChange>& changes, const std::set<RecordKey>& atOnce,
                                            Texts texts) {
  const bool masked = texts == Texts::RowsRecordsAndCalls;
  std::map<std::string, std::string> out;
  for (const RowChange& change : changes) {
    if (isRecordedCall(change) && !masked) continue;
    const bool record = change.file == DbFileKind::Platform;
    if (record && atOnce.count({change.table, change.rowid})) continue;
    RowChange shown = change;
    for (size_t i = 0; i < shown.columns.size(); ++i) {
      const bool hidden = (masked && isClockColumn(shown.table, shown.columns[i])) || (record && i == 0);
      if (!hidden) continue;
      if (i < shown.after.values.size()) shown.after.values[i] = std::string("*");
      if (i < shown.before.values.size()) shown.before.values[i] = std::string("*");
    }
    std::string text = shown.describe();
    if (masked) text = maskSecrets(text);
    if (!record) {
      out[change.table + "#" + std::to_string(change.rowid)] = text;
      continue;
    }
    // A record by what it says: its table and values, its id aside.
    const std::string prefix = "platform." + change.table + "#" + std::to_string(change.rowid);
    if (text.rfind(prefix, 0) == 0) text = "platform." + change.table + text.substr(prefix.size());
    for (int n = 1;; ++n) {
      const std::string key = text + " [" + std::to_string(n) + "]";
      if (out.emplace(key, text).second) break;
    }
  }
  return out;
}

std::map<std::string, std::string> mainRows(const std::map<std::string, std::string>& texts) {
  std::map<std::string, std::string> out;
  for (const auto& [key, row] : texts)
    if (key.rfind("platform.", 0) != 0) out.emplace(key, row);
  return out;
}

std::string differences(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& got) {
  std::string text;
  for (const auto& [key, row] : want) {
    auto it = got.find(key);
    if (it == got.end()) text += "  missing: " + row + "\n";
    else if (it->second != row) text += "  differs: " + it->second + "\n    wanted: " + row + "\n";
  }
  for (const auto& [key, row] : got)
    if (!want.count(key)) text += "  extra:   " + row + "\n";
  return text;
}

}  // namespace mm::test
