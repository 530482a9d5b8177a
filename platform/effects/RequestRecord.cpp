// SQL over PlatformRequests and PlatformAnswers, always with bound values.
#include "platform/effects/RequestRecord.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/db/Database.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "platform/text/JsonText.h"

namespace mm::effects {
namespace {

// Keeps the records of calls and looks up their configured answers, each operation being one SQL
// statement on the platform file. A record is inserted first, and the id that gives back lets a
// later update fill in the result; where no row can be written, the same record can go to the log
// instead. Database failures come back as a return value plus a text in *error, not as an answer
// to the call. Arguments are stored as one JSON array, in the row and in the log line alike.
std::string jsonArray(const std::vector<std::string>& words) {
  // Starting from array() keeps an empty WORDS an array; a default-constructed json would be null.
  nlohmann::json array = nlohmann::json::array();
  for (const std::string& w : words) array.push_back(w);
  return mm::text::jsonText(array);
}

// ERROR may be null; the caller then learns of the failure from the return value alone.
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

// User and arguments are bound as they stand: the thread's requesting user must already be filled
// in, and secrets already masked, before this is called.
std::optional<int64_t> insertRequestRow(const Origin& origin, const std::vector<std::string>& arguments,
                                        const RecordedResult& result, std::string* error) {
  db::SqlResult r = db::execSql(
      db::DbFile::Platform,
      "INSERT INTO PlatformRequests (family, operation, target, arguments, userName, time, result, "
      "resultCode, detail) VALUES (:family, :operation, :target, :arguments, :user, :time, :result, "
      ":code, :detail)",
      {std::string(familyName(origin.family)), origin.operation, origin.target, jsonArray(arguments),
       origin.user, static_cast<int64_t>(std::time(nullptr)), result.result,
       static_cast<int64_t>(result.code), result.detail});
  // A statement that succeeds without adding exactly one row also counts as a failure, and as its
  // error text may be empty, one is supplied.
  if (r.code != db::kOk || r.changes != 1) {
    setError(error, "cannot record the call: " + (r.error.empty() ? std::string("no row added") : r.error));
    return std::nullopt;
  }
  return r.lastInsertId;
}

// ID is the one insertRequestRow returned; if that row is gone, no row changes and the update
// fails.
bool updateRequestRow(int64_t id, const RecordedResult& result, std::string* error) {
  db::SqlResult r = db::execSql(
      db::DbFile::Platform,
      "UPDATE PlatformRequests SET result = :result, resultCode = :code, detail = :detail WHERE id = :id",
      {result.result, static_cast<int64_t>(result.code), result.detail, id});
  if (r.code != db::kOk || r.changes != 1) {
    setError(error, "cannot record the result of call " + std::to_string(id) + ": " +
                        (r.error.empty() ? std::string("no row changed") : r.error));
    return false;
  }
  return true;
}

std::string requestRowsUnwritable() { return db::readAsItIsWhy(db::DbFile::Platform); }

// Carries what the row would have held except the time, and is written at Debug level.
void logRequestRow(const Origin& origin, const std::vector<std::string>& arguments, const RecordedResult& result,
                   const std::string& why) {
  std::string line = "call not recorded in PlatformRequests (" + why + "), its record: " +
                     std::string(familyName(origin.family)) + " " + origin.operation + " on [" + origin.target +
                     "] for [" + origin.user + "] with " + jsonArray(arguments) + ": " + result.result + " (" +
                     std::to_string(result.code) + ")";
  if (!result.detail.empty()) line += " " + result.detail;
  mm::log::write(mm::log::Level::Debug, "PlatformEffects::record", line);
}

// True with *found empty means that no answer is configured; false means the table could not be
// read, so callers must tell the two apart.
bool findConfiguredAnswer(const Origin& origin, std::optional<ConfiguredAnswer>* found,
                          std::string* error) {
  found->reset();
  // The comparison target = '' yields 0 for the target's own row and 1 for the general one, so the
  // own row sorts first and LIMIT 1 takes it. With rows for "a" and '', a call on "a" gets the
  // first and a call on "b" the second.
  db::SqlResult r = db::execSql(
      db::DbFile::Platform,
      "SELECT code, output FROM PlatformAnswers WHERE family = :family AND operation = :operation "
      "AND target IN (:target, '') ORDER BY target = '' LIMIT 1",
      {std::string(familyName(origin.family)), origin.operation, origin.target});
  // Must precede the next test, which would turn a missing answer into an error.
  if (r.code == db::kNoData) return true;
  if (r.code != db::kOk || r.rows.empty() || r.rows[0].size() != 2) {
    setError(error, "cannot read the configured answers: " + r.error);
    return false;
  }
  *found = ConfiguredAnswer{static_cast<int>(db::asInt(r.rows[0][0])), db::asText(r.rows[0][1])};
  return true;
}

int configureAnswer(Family family, std::string_view operation, std::string_view target, int code,
                    std::string_view output, std::string* error) {
  // An empty target stores the general row that findConfiguredAnswer falls back to.
  db::SqlResult r = db::execSql(
      db::DbFile::Platform,
      "INSERT OR REPLACE INTO PlatformAnswers (family, operation, target, code, output) "
      "VALUES (:family, :operation, :target, :code, :output)",
      {std::string(familyName(family)), std::string(operation), std::string(target),
       static_cast<int64_t>(code), std::string(output)});
  if (r.code != db::kOk) {
    setError(error, r.error);
    return r.code;
  }
  return 0;
}

}  // namespace mm::effects
