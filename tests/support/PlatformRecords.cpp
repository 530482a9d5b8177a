// The platform file's records as texts (see the header).
#include "support/PlatformRecords.h"

#include <cstdio>

#include "platform/effects/Effects.h"

namespace mm::test {
namespace {

using mm::db::DbFile;

std::string hex(long long id) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", id);
  return text;
}

// " message[arguments] ..." of a record's JSON parameters.
std::string paramTexts(const std::string& params, bool withKinds) {
  std::string out;
  for (const auto& p : nlohmann::json::parse(params)) {
    out += " " + hex(p["messageId"].get<long long>()) + "[";
    bool first = true;
    for (const auto& a : p["arguments"]) {
      if (!first) out += ",";
      if (withKinds) out += std::to_string(a["kind"].get<int>()) + ":";
      out += a["value"].is_string() ? a["value"].get<std::string>() : a["value"].dump();
      first = false;
    }
    out += "]";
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

std::vector<std::string> callTexts(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row :
       db.rows("SELECT family, operation, target FROM PlatformRequests ORDER BY id", {}, DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]));
  return out;
}

std::vector<std::string> callResults(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT family, operation, target, result FROM PlatformRequests ORDER BY id", {},
                                 DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]) + ": " +
                  mm::db::asText(row[3]));
  return out;
}

std::vector<std::string> callTextsWithArguments(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT family, operation, target, arguments FROM PlatformRequests ORDER BY id", {},
                                 DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]) + ": " +
                  mm::db::asText(row[3]));
  return out;
}

std::vector<std::string> madeCallTexts(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT family, operation, target FROM PlatformRequests WHERE result <> 'refused' "
                                 "ORDER BY id",
                                 {}, DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]));
  return out;
}

std::vector<std::string> madeCallTextsWithArguments(TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT family, operation, target, arguments FROM PlatformRequests "
                                 "WHERE result <> 'refused' ORDER BY id",
                                 {}, DbFile::Platform))
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]) + ": " +
                  mm::db::asText(row[3]));
  return out;
}

std::vector<nlohmann::json> callArguments(TestDb& db) {
  std::vector<nlohmann::json> out;
  for (const auto& row : db.rows("SELECT arguments FROM PlatformRequests ORDER BY id", {}, DbFile::Platform))
    out.push_back(nlohmann::json::parse(mm::db::asText(row[0])));
  return out;
}

void refuseRecords(TestDb& db, const std::string& what) {
  std::string name = "Refuse_" + what;
  for (char& c : name)
    if (c == ' ') c = '_';
  db.exec("CREATE TRIGGER " + name + " BEFORE INSERT ON PendingPlatformRecords WHEN NEW.what = '" + what +
          "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

void answer(mm::effects::Family family, const std::string& operation, const std::string& target, int code,
            const std::string& output) {
  std::string error;
  EXPECT_EQ(mm::effects::configureAnswer(family, operation, target, code, output, &error), 0) << error;
}

}  // namespace mm::test
