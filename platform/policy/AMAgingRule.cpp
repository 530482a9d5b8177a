// AMAgingRule: the retention rule of a copy written as one archAgingRule row.
#include "platform/policy/AMAgingRule.h"

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

// Writes the rule gathered by the setters as one archAgingRule row, for a copy that has none yet.
// Checks come before the insert, so a refused rule leaves the table as it was. A rule on which no
// setter ran is refused before the database is asked at all.
int AMAgingRule::createAgingRule() {
  const char* tag = "AMAgingRule::createAgingRule";
  if (m_rule.unset != 0) {
    EvDebug().Error(tag, "the rule of copy [%lld] holds no value", m_rule.copyId);
    return mm::db::kErrRefused;
  }
  // One query answers two questions: no row (kNoData) means the copy itself is missing, while a
  // row carries 1 or 0 for whether it has a rule.
  const auto copy = mm::db::execSql(mm::db::DbFile::Main,
                                    "SELECT EXISTS (SELECT 1 FROM archAgingRule WHERE copyId = ?1)"
                                    " FROM archGroupCopy WHERE id = ?1",
                                    {int64_t{m_rule.copyId}});
  if (copy.code != mm::db::kOk) {
    if (copy.code != mm::db::kNoData) EvDebug().Error(tag, "copy [%lld]: %s", m_rule.copyId, copy.error.c_str());
    return copy.code;
  }
  if (mm::db::asInt(copy.rows[0][0]) != 0) {
    EvDebug().Error(tag, "copy [%lld] has a retention rule already", m_rule.copyId);
    return mm::db::kErrRefused;
  }
  // Fields that no setter touched are stored as 0: after setDays(30) alone, the row holds 30 days
  // and 0 cycles.
  const auto written = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO archAgingRule (copyId, retentionDays, retentionCycles, flags, weekStart, monthStart, yearStart)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
      {int64_t{m_rule.copyId}, int64_t{m_rule.days}, int64_t{m_rule.cycles}, int64_t{m_rule.flags},
       int64_t{m_rule.weekStart}, int64_t{m_rule.monthStart}, int64_t{m_rule.yearStart}});
  if (!written.ok()) {
    EvDebug().Error(tag, "copy [%lld]: %s", m_rule.copyId, written.error.c_str());
    return written.code;
  }
  return mm::db::kOk;
}
