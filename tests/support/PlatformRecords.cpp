// The platform file's records as texts (see the header).
#include "support/PlatformRecords.h"

#include <cstdio>
#include <utility>

#include "platform/effects/Effects.h"

namespace mm::test {
namespace {

using mm::db::DbFile;

// Reads audit records, alerts and recorded outside calls through the TestDb helpers and formats
// each row as one line, ordered by id so that a whole list can be compared. The audit readers
// share one formatter for the JSON parameters; the call readers that return lines share one
// builder, and differ in the extra column and in whether refused calls count. Two more helpers set
// conditions instead of reading: one installs a trigger that stops pending records, the other
// configures the answer to an outside call.
std::string hex(long long id) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", id);
  return text;
}

// " message[arguments] ..." of a record's JSON parameters.
std::string paramTexts(const std::string& params, bool withKinds) {
  // For example, messageId 1426063551 with the arguments "Tape" (kind 11) and 70 (kind 5) gives "
  // 550000bf[Tape,70]", or " 550000bf[11:Tape,5:70]" with kinds. The leading space separates the
  // message from what the caller wrote before it, and an empty array gives an empty text.
  std::string out;
  for (const auto& p : nlohmann::json::parse(params)) {
    out += " " + hex(p["messageId"].get<long long>()) + "[";
    bool first = true;
    for (const auto& a : p["arguments"]) {
      if (!first) out += ",";
      if (withKinds) out += std::to_string(a["kind"].get<int>()) + ":";
      // dump() would put quotes around a string, so strings are taken as they are and only other
      // values are dumped.
      out += a["value"].is_string() ? a["value"].get<std::string>() : a["value"].dump();
      first = false;
    }
    out += "]";
  }
  return out;
}

// The tail of a query over the recorded calls, oldest first; MADE leaves
// out the calls refused before they were made.
std::string ofCalls(bool made) {
  // The text starts with a space so that it can follow a column list directly. In SQL a NULL
  // result does not satisfy <>, so MADE leaves such a row out too.
  return std::string(" FROM PlatformRequests") + (made ? " WHERE result <> 'refused'" : "") + " ORDER BY id";
}

// "family operation target", then ": " and LAST when LAST is given, of each
// recorded call (MADE: see ofCalls).
std::vector<std::string> callLines(TestDb& db, const char* last, bool made) {
  // LAST becomes a fourth column, so row[3] exists only when LAST is given. With "result" the
  // query begins "SELECT family, operation, target, result FROM PlatformRequests".
  const std::string sql =
      std::string("SELECT family, operation, target") + (last ? std::string(", ") + last : "") + ofCalls(made);
  std::vector<std::string> out;
  for (const auto& row : db.rows(sql, {}, DbFile::Platform)) {
    std::string line = mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]);
    if (last) line += ": " + mm::db::asText(row[3]);
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace

std::vector<std::string> auditTexts(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row :
       db.rows("SELECT operationId, entityType, entityId, params FROM AuditTrail ORDER BY id", {}, DbFile::Platform))
    out.push_back(hex(mm::db::asInt(row[0])) + " " + mm::db::asText(row[1]) + "/" + mm::db::asText(row[2]) +
                  paramTexts(mm::db::asText(row[3]), false));
  return out;
}

std::vector<std::string> auditTextsWithKinds(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT operationId, params FROM AuditTrail ORDER BY id", {}, DbFile::Platform))
    out.push_back(hex(mm::db::asInt(row[0])) + paramTexts(mm::db::asText(row[1]), true));
  return out;
}

std::vector<std::string> alertTexts(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row :
       db.rows("SELECT alertId, condition, whomId, message FROM Alerts ORDER BY id", {}, DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + "/" + mm::db::asText(row[1]) + "/" + mm::db::asText(row[2]) + ": " +
                  mm::db::asText(row[3]));
  return out;
}

std::vector<std::string> callTexts(TestDb& db) { return callLines(db, nullptr, false); }
std::vector<std::string> callResults(TestDb& db) { return callLines(db, "result", false); }
std::vector<std::string> callTextsWithArguments(TestDb& db) { return callLines(db, "arguments", false); }
std::vector<std::string> madeCallTexts(TestDb& db) { return callLines(db, nullptr, true); }
std::vector<std::string> madeCallTextsWithArguments(TestDb& db) { return callLines(db, "arguments", true); }

std::vector<nlohmann::json> callArguments(TestDb& db, bool made) {
  // Parsed values are returned, so a comparison does not depend on the spacing of the stored text.
  std::vector<nlohmann::json> out;
  for (const auto& row : db.rows("SELECT arguments" + ofCalls(made), {}, DbFile::Platform))
    out.push_back(nlohmann::json::parse(mm::db::asText(row[0])));
  return out;
}

void refuseRecords(TestDb& db, const std::string& what) {
  // The trigger name stands unquoted in the SQL, so spaces become underscores: "audit record"
  // gives Refuse_audit_record. A second call with the same WHAT on one database fails, because the
  // trigger already exists.
  std::string name = "Refuse_" + what;
  for (char& c : name)
    if (c == ' ') c = '_';
  // WHAT is compared with its spaces kept, and records of other kinds pass because of the WHEN
  // clause. RAISE(ABORT) makes the insert itself fail with the message 'refused'.
  db.exec("CREATE TRIGGER " + name + " BEFORE INSERT ON PendingPlatformRecords WHEN NEW.what = '" + what +
          "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

void answer(mm::effects::Family family, const std::string& operation, const std::string& target, int code,
            const std::string& output) {
  std::string error;
  EXPECT_EQ(mm::effects::configureAnswer(family, operation, target, code, output, &error), 0) << error;
}

}  // namespace mm::test
