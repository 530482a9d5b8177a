// MMSpareGroupToPatternsDB: bound statements over MMSpareGroupToPatterns,
// each on the caller's open transaction.
#include "platform/mmdb/MMSpareGroupToPatternsDB.h"

#include <string>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

namespace {

// Deletes and lists the links between spare groups and barcode patterns. Every statement goes
// through run, which tests this state bit on a given transaction before executing, and the public
// methods then record the result with keep. The list call also copies its rows into an array that
// the caller frees with DeleteList.
constexpr int kTranOpen = 4;

// Runs SQL with the one id parameter on the caller's transaction.
mm::db::SqlResult run(DBtran* tran, const std::string& sql, int id) {
  // Only this bit counts: a state of 6 passes (6 & 4 is 4) and a state of 3 is refused. A null
  // transaction skips the test.
  if (tran != nullptr && (tran->getState() & kTranOpen) == 0) {
    mm::db::SqlResult refused;
    refused.code = mm::db::kErrMisuse;
    refused.error = "the transaction given is not open";
    return refused;
  }
  // The transaction is not passed on, so the test above is all that run does with it.
  mm::db::SqlResult result = mm::db::execSql(mm::db::DbFile::Main, sql, {int64_t{id}});
  // No matching row is a normal outcome for these deletes and this list, so it becomes success.
  if (result.code == mm::db::kNoData) result.code = mm::db::kOk;
  return result;
}

}  // namespace

int MMSpareGroupToPatternsDB::deleteBySpareGroupId(int spareGroupId, DBtran* tran) {
  const mm::db::SqlResult r = run(tran, "DELETE FROM MMSpareGroupToPatterns WHERE spareGroupId = ?1", spareGroupId);
  return keep("MMSpareGroupToPatternsDB::deleteBySpareGroupId", r.code, r.error, "",
              "spare group [" + std::to_string(spareGroupId) + "]");
}

int MMSpareGroupToPatternsDB::deleteByPatternId(int patternId, DBtran* tran) {
  const mm::db::SqlResult r = run(tran, "DELETE FROM MMSpareGroupToPatterns WHERE PatternId = ?1", patternId);
  return keep("MMSpareGroupToPatternsDB::deleteByPatternId", r.code, r.error, "",
              "barcode pattern [" + std::to_string(patternId) + "]");
}

int MMSpareGroupToPatternsDB::getSpareGroups(int patternId, MMSpareGroupToPatterns_t*& list, int& count,
                                             DBtran* tran) {
  // Cleared first, so every failure path leaves a null list and a zero count.
  list = nullptr;
  count = 0;
  const mm::db::SqlResult r = run(tran,
                                  "SELECT spareGroupId, PatternId FROM MMSpareGroupToPatterns WHERE PatternId = ?1 "
                                  "ORDER BY spareGroupId",
                                  patternId);
  if (r.code == mm::db::kOk) {
    std::vector<MMSpareGroupToPatterns_t> rows;
    // The braces fill the record in field order, which must match the SELECT's columns.
    for (const mm::db::SqlRow& row : r.rows)
      rows.push_back({static_cast<int>(mm::db::asInt(row[0])), static_cast<int>(mm::db::asInt(row[1]))});
    list = mm::mmdb::newList(rows, count);
  }
  return keep("MMSpareGroupToPatternsDB::getSpareGroups", r.code, r.error, "",
              "barcode pattern [" + std::to_string(patternId) + "]");
}

void MMSpareGroupToPatternsDB::DeleteList(MMSpareGroupToPatterns_t*& list, const char* /*file*/, int /*count*/) {
  mm::mmdb::deleteList(list);
}
