// EvAdminTask: parameters kept in order and written as one Tasks row.
#include "platform/jobs/EvAdminTask.h"

#include <ctime>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"
#include "platform/text/JsonText.h"

// Collects typed parameters in memory and writes them, in the order added, as the JSON arguments
// of one Tasks row. The addParameter overloads all end in add, which stores a number as 64 bits
// together with a kind; addTask uses the kind to pick the JSON form. Parameters must therefore be
// added before addTask, which does not clear them, so a second call would write the same list
// again.
void EvAdminTask::add(int element, Parameter::Kind kind, int64_t number, std::string text) {
  Parameter p;
  p.element = element;
  p.kind = kind;
  p.number = number;
  p.text = std::move(text);
  m_parameters.push_back(std::move(p));
}

// Signed is enough here: every 32-bit unsigned value fits in int64_t, so 4294967295 stays as it
// is.
void EvAdminTask::addParameter(int element, unsigned int value) { add(element, Parameter::Kind::Signed, value); }

// A value above the int64_t range is kept as its bit pattern: 18446744073709551615 is held as -1,
// and the Unsigned kind lets addTask turn it back.
void EvAdminTask::addParameter(int element, unsigned long value) {
  add(element, Parameter::Kind::Unsigned, static_cast<int64_t>(value));
}

void EvAdminTask::addParameter(int element, long long value) { add(element, Parameter::Kind::Signed, value); }

void EvAdminTask::addParameter(int element, int value) { add(element, Parameter::Kind::Signed, value); }

void EvAdminTask::addParameter(int element, const char* value) {
  // The null test must come first, because a std::string cannot be built from a null pointer.
  add(element, Parameter::Kind::Text, 0, value == nullptr ? "" : value);
}

long long EvAdminTask::addTask(long long sequenceNumber, long scheduleId, long userId, long taskType, long,
                               unsigned long) {
  using nlohmann::json;
  json parameters = json::array();
  for (const Parameter& p : m_parameters) {
    // Each branch builds its own json, so text stays a string and large unsigned numbers are not
    // written as negative ones.
    json value = p.kind == Parameter::Kind::Text       ? json(p.text)
                 : p.kind == Parameter::Kind::Unsigned ? json(static_cast<uint64_t>(p.number))
                                                       : json(p.number);
    parameters.push_back({{"element", p.element}, {"value", value}});
  }
  const json arguments = {{"sequence", sequenceNumber}, {"scheduleId", scheduleId}, {"parameters", parameters}};
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO Tasks (kind, ownerUserId, state, arguments, time) VALUES (?1, ?2, 0, ?3, ?4)",
      {int64_t{taskType}, int64_t{userId}, mm::text::jsonText(arguments),
       static_cast<int64_t>(std::time(nullptr))});
  if (r.code != mm::db::kOk) {
    fail(r.code, r.error);
    EvDebug().Error("EvAdminTask::addTask", "task of type [%ld] for schedule [%ld] not added: %s", taskType,
                    scheduleId, r.error.c_str());
    return 0;
  }
  // Removes the error of an earlier failed call, so that the error getters match this result.
  clearError();
  return r.lastInsertId;
}
