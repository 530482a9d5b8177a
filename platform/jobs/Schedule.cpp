// The schedule binding (see the header).
#include "platform/jobs/Schedule.h"

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

namespace {

// Reads a schedule query's whole result into memory, then deals it out row by row. setWhereArgs
// keeps the translated condition, openCursor runs it and buffers the rows as integers, and fetch
// copies the next one into the single row buffer, so a pointer from getDataPtr sees each new row
// in place.
const char kTag[] = "Schedule";

// The columns read, and the word each goes to.
constexpr const char* kColumns =
    "id, type, taskType, status, kind, ownerUserId, entityType, entityId, state, time, flags, templateId";
// Runs parallel to kColumns: the twelfth column, templateId, goes to word 628. Change both lists
// together.
constexpr size_t kWords[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, Schedule::kWordFlags, Schedule::kWordTemplateId};

}  // namespace

int Schedule::setWhereArgs(const char* fmt, const mm::db::FmtArg* args, size_t count) {
  m_where = mm::db::translateFragment(fmt, args, count, mm::db::FragmentUse::Clause, 1, kTag);
  m_whereSet = true;
  if (m_where.code != mm::db::kOk) m_error = m_where.error;
  return m_where.code;
}

int Schedule::openCursor() {
  m_rows.clear();
  m_next = 0;
  if (m_whereSet && m_where.code != mm::db::kOk) return m_where.code;
  std::string sql = std::string("SELECT ") + kColumns + " FROM Schedules";
  std::vector<mm::db::SqlValue> params;
  if (m_whereSet) {
    sql += " WHERE " + m_where.sql;
    for (const auto& p : m_where.params) params.push_back(p.second);
  }
  sql += " ORDER BY id";
  const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  // No matching rows is not a failure: the buffer stays empty and the first fetch returns 100.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    m_error = "Schedules: " + r.error;
    EvDebug(kTag).error("%s", m_error.c_str());
    return r.code;
  }
  for (const mm::db::SqlRow& row : r.rows) {
    std::vector<long long> values;
    for (const mm::db::SqlValue& v : row) values.push_back(mm::db::asInt(v));
    m_rows.push_back(std::move(values));
  }
  return 0;
}

int Schedule::fetch() {
  if (m_next >= m_rows.size()) return 100;
  // Reset first, so words that no column feeds read 0.
  m_row = Schedule_t{};
  const std::vector<long long>& values = m_rows[m_next++];
  for (size_t i = 0; i < std::size(kWords); ++i) m_row.word[kWords[i]] = static_cast<int32_t>(values[i]);
  return 0;
}

const char* Schedule::getErrorStr(int code) {
  if (m_error.empty()) m_error = mm::db::resultText(code);
  return m_error.c_str();
}
