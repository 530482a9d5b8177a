// KVMMDBBarCodePatterns: bound statements over the pattern tables, each on
// the caller's open transaction.
#include "platform/mm/KVMMDBBarCodePatterns.h"

#include <cstring>
#include <string>

#include "platform/db/DBtran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

namespace {

// Keeps barcode patterns, their conditions and their links to spare groups through bound SQL
// statements. Each public method hands its statements to run, which checks the transaction,
// executes and folds the outcome into one result; setDBError then keeps that result and supplies
// the return code. Whether a statement that touches no row is an error is decided per call, by the
// text passed as the last argument of run. Undoing earlier steps is left to the caller's
// transaction.
constexpr int kTranOpen = 4;
constexpr char kNoPattern[] = "no such barcode pattern";
constexpr char kNoSpareGroup[] = "no such spare group";

// The text of a fixed record field, up to its NUL.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  // strnlen stops at the array's size, so a field filled to its last byte without a NUL yields all
  // N bytes instead of reading past the end.
  return std::string(field, strnlen(field, N));
}

// Runs SQL with PARAMS on the caller's transaction.  TAG names the call in
// the log, WHAT the object it is about.  A statement that reads or changes
// no row is kErrNoRowChanged with NOROW as its text, or success when NOROW
// is null.
mm::db::SqlResult run(DBtran* tran, const char* tag, const std::string& what, const std::string& sql,
                      const std::vector<mm::db::SqlValue>& params, const char* noRow) {
  mm::db::SqlResult result;
  // Only the state of tran is tested here; execSql takes no transaction, so the statement runs on
  // whatever the calling thread has open. That is why tran must be the calling thread's own
  // innermost transaction.
  if (tran != nullptr && (tran->getState() & kTranOpen) == 0) {
    result.code = mm::db::kErrMisuse;
    result.error = "the transaction given is not open";
  } else {
    result = mm::db::execSql(mm::db::DbFile::Main, sql, params);
    if (result.code == mm::db::kNoData) {
      if (noRow != nullptr) {
        result.code = mm::db::kErrNoRowChanged;
        result.error = noRow;
      } else {
        // Only the code is changed to success. The changes count stays as execSql set it, and
        // reassociatePatterns reads it to notice an insert that added nothing.
        result.code = mm::db::kOk;
      }
    }
  }
  if (result.code != mm::db::kOk) {
    // The object is put in front of the text, so removing an unknown pattern 7 is logged and
    // returned as "barcode pattern [7]: no such barcode pattern".
    result.error = what + ": " + result.error;
    EvDebug().Error(tag, "%s", result.error.c_str());
  }
  return result;
}

std::string patternText(int patternId) { return "barcode pattern [" + std::to_string(patternId) + "]"; }

}  // namespace

int KVMMDBBarCodePatterns::addPattern(MMBarCodePatterns_t pattern, int& newId, DBtran* tran) {
  const mm::db::SqlResult r =
      run(tran, "KVMMDBBarCodePatterns::addPattern", "barcode pattern [" + fieldText(pattern.name) + "]",
          "INSERT INTO MMBarCodePatterns (PatternName, Flag, Description) VALUES (?1, ?2, ?3)",
          {fieldText(pattern.name), int64_t{pattern.flag}, fieldText(pattern.description)}, kNoPattern);
  // The id is taken from the insert's own result and only on success, so a failed insert leaves
  // newId untouched.
  if (r.code == mm::db::kOk) newId = static_cast<int>(r.lastInsertId);
  return setDBError(r.code, r.error);
}

// Inserts by selecting from the pattern table, which makes the existence check and the insert a
// single statement. An unknown pattern id selects no row, so nothing is inserted and run reports
// kNoPattern.
int KVMMDBBarCodePatterns::addPatternCondition(MMBarCodePatternConditions_t condition, DBtran* tran) {
  const mm::db::SqlResult r = run(
      tran, "KVMMDBBarCodePatterns::addPatternCondition", patternText(condition.patternId),
      "INSERT INTO MMBarCodePatternConditions (PatternId, Pattern, SecondPattern, patternType) "
      "SELECT PatternId, ?2, ?3, ?4 FROM MMBarCodePatterns WHERE PatternId = ?1",
      {int64_t{condition.patternId}, fieldText(condition.value), fieldText(condition.secondValue),
       int64_t{condition.conditionType}},
      kNoPattern);
  return setDBError(r.code, r.error);
}

int KVMMDBBarCodePatterns::changePattern(MMBarCodePatterns_t pattern, DBtran* tran) {
  const mm::db::SqlResult r =
      run(tran, "KVMMDBBarCodePatterns::changePattern", patternText(pattern.patternId),
          "UPDATE MMBarCodePatterns SET PatternName = ?2, Flag = ?3, Description = ?4 WHERE PatternId = ?1",
          {int64_t{pattern.patternId}, fieldText(pattern.name), int64_t{pattern.flag}, fieldText(pattern.description)},
          kNoPattern);
  return setDBError(r.code, r.error);
}

// Passes null as the last argument of run, so a pattern without conditions succeeds. An unknown
// pattern id succeeds too, since only the conditions table is looked at.
int KVMMDBBarCodePatterns::removeAllPatternConditions(int patternId, DBtran* tran) {
  const mm::db::SqlResult r = run(tran, "KVMMDBBarCodePatterns::removeAllPatternConditions", patternText(patternId),
                                  "DELETE FROM MMBarCodePatternConditions WHERE PatternId = ?1",
                                  {int64_t{patternId}}, nullptr);
  return setDBError(r.code, r.error);
}

// Unlike the removal of conditions, a delete that finds no row is an error here, so removing the
// same pattern a second time fails.
int KVMMDBBarCodePatterns::removePattern(int patternId, DBtran* tran) {
  const mm::db::SqlResult r = run(tran, "KVMMDBBarCodePatterns::removePattern", patternText(patternId),
                                  "DELETE FROM MMBarCodePatterns WHERE PatternId = ?1", {int64_t{patternId}}, kNoPattern);
  return setDBError(r.code, r.error);
}

// Replaces the group's set by deleting its links and inserting the new ones, each step running
// only while r is still kOk. An unknown pattern is found after the old links are already deleted,
// so the caller needs an open transaction to roll back if the old set is to survive a failure.
int KVMMDBBarCodePatterns::reassociatePatterns(const std::vector<int>& patternIds, int spareGroupId, DBtran* tran) {
  const char* tag = "KVMMDBBarCodePatterns::reassociatePatterns";
  const std::string group = "spare group [" + std::to_string(spareGroupId) + "]";
  // The group is looked up first because the delete below accepts zero rows and would not tell an
  // unknown group from one without patterns.
  mm::db::SqlResult r = run(tran, tag, group, "SELECT 1 FROM MMSpareGroup WHERE SpareGroupId = ?1",
                            {int64_t{spareGroupId}}, kNoSpareGroup);
  if (r.code == mm::db::kOk)
    r = run(tran, tag, group, "DELETE FROM MMSpareGroupToPatterns WHERE spareGroupId = ?1", {int64_t{spareGroupId}},
            nullptr);
  // The loop ends at the first failure and r carries that error out. An empty list runs no insert
  // and leaves the group with no patterns.
  for (size_t i = 0; r.code == mm::db::kOk && i < patternIds.size(); ++i) {
    r = run(tran, tag, group + ", " + patternText(patternIds[i]),
            "INSERT OR IGNORE INTO MMSpareGroupToPatterns (spareGroupId, PatternId) "
            "SELECT ?1, PatternId FROM MMBarCodePatterns WHERE PatternId = ?2",
            {int64_t{spareGroupId}, int64_t{patternIds[i]}}, nullptr);
    // A pattern listed twice is kept once; an unknown one adds no row.
    if (r.code == mm::db::kOk && r.changes == 0) {
      // Zero changes can mean a duplicate or an unknown pattern, and this lookup tells them apart.
      // For the list 5, 5, 9 with no pattern 9, the second 5 changes nothing but is found, so the
      // loop goes on; 9 is not found and ends it with kErrNoRowChanged.
      const mm::db::SqlResult known =
          run(tran, tag, patternText(patternIds[i]), "SELECT 1 FROM MMBarCodePatterns WHERE PatternId = ?1",
              {int64_t{patternIds[i]}}, kNoPattern);
      if (known.code != mm::db::kOk) r = known;
    }
  }
  return setDBError(r.code, r.error);
}
