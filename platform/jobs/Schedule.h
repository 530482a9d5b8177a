// Schedule: the schedule manager's binding of the schedule table
// (Schedules), handed out by EvScheduleMgr::getSchedObject: the rows a
// where clause selects, in id order, each fetched into a Schedule_t whose
// words hold the row:
//   0 id, 1 type, 2 taskType, 3 status (-2: deleted), 4 kind,
//   5 ownerUserId, 6 entityType, 7 entityId, 8 state, 9 time (seconds, the
//   low 32 bits), 21 flags, 628 templateId; every other word 0.
// The where clause is a printf-form T-SQL fragment whose arguments are
// bound (platform/db/SqlTemplate.h).  Reads run on the thread's open
// transaction, if any.
//
// Ownership: the manager that hands it out owns it.  Thread-safety: belongs
// to the thread of its manager.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/SqlTemplate.h"
#include "platform/jobs/ScheduleRecords.h"

class DBtran;

class Schedule {
 public:
  explicit Schedule(DBtran* transaction) : m_transaction(transaction) {}
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;

  // The condition of the rows to read: 0, or kErrRefused (logged) for a
  // clause that cannot be translated (the next openCursor fails).
  template <typename... A>
  int setWhere(const char* fmt, const A&... args) {
    const mm::db::FmtArg list[] = {mm::db::makeFmtArg(args)..., mm::db::FmtArg{}};
    return setWhereArgs(fmt, list, sizeof...(A));
  }
  // Reads the rows of the condition: 0, or an error code (getErrorStr).
  int openCursor();
  // The next row into getDataPtr(): 0, 100 when there is none, or an error.
  int fetch();
  Schedule_t* getDataPtr() { return &m_row; }
  // The text of a failure CODE of this object.
  const char* getErrorStr(int code);

  // The words of a row (see above).
  static constexpr size_t kWordStatus = 3;
  static constexpr size_t kWordFlags = 21;
  static constexpr size_t kWordTemplateId = 628;

 private:
  int setWhereArgs(const char* fmt, const mm::db::FmtArg* args, size_t count);

  DBtran* m_transaction;
  mm::db::Fragment m_where;
  bool m_whereSet = false;
  std::vector<std::vector<long long>> m_rows;
  size_t m_next = 0;
  Schedule_t m_row;
  std::string m_error;
};
