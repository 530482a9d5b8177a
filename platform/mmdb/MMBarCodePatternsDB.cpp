// MMBarCodePatternsDB: pattern rows as bound SQL over MMBarCodePatterns and
// MMSpareGroupToPatterns; texts cut to their fields at a UTF-8 boundary.
#include "platform/mmdb/MMBarCodePatternsDB.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"

namespace {

// Serves barcode patterns by spare group or by id, each through one bound SELECT on the main
// database. Both queries name the same four columns in the same order because the row reader works
// by position, so a column change has to be made in both queries and in the reader. Results pass
// through keep, which stores the code on the object and logs database errors.
void fill(const mm::db::SqlRow& row, MMBarCodePatterns_t& record) {
  record = MMBarCodePatterns_t();
  record.patternId = static_cast<int>(mm::db::asInt(row[0]));
  mm::log::copyTextCut(mm::db::asText(row[1]), record.name, sizeof record.name);
  record.flag = static_cast<int>(mm::db::asInt(row[2]));
  mm::log::copyTextCut(mm::db::asText(row[3]), record.description, sizeof record.description);
}

}  // namespace

int MMBarCodePatternsDB::getPatterns(int spareGroupId, std::vector<MMBarCodePatterns_t>& records, int& count,
                                     DBtran*) {
  // Emptied before the query, so a failed read cannot leave the patterns of an earlier group in
  // the caller's vector.
  records.clear();
  count = 0;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT p.PatternId, p.PatternName, p.Flag, p.Description FROM MMBarCodePatterns p "
                                 "JOIN MMSpareGroupToPatterns a ON a.PatternId = p.PatternId "
                                 "WHERE a.spareGroupId = ?1 ORDER BY p.PatternId",
                                 {int64_t{spareGroupId}});
  const std::string what = "patterns of spare group [" + std::to_string(spareGroupId) + "]";
  if (!r.ok()) return keep("MMBarCodePatternsDB::getPatterns", r.code, r.error, "", what);
  for (const auto& row : r.rows) {
    records.emplace_back();
    fill(row, records.back());
  }
  count = static_cast<int>(records.size());
  // Reports kOk rather than r.code: past the check above, an empty row set means count 0 and
  // success, not 100.
  return keep("MMBarCodePatternsDB::getPatterns", mm::db::kOk, "", "", what);
}

int MMBarCodePatternsDB::getPatternInfo(int patternId, MMBarCodePatterns_t& record, DBtran*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT PatternId, PatternName, Flag, Description FROM MMBarCodePatterns "
                                 "WHERE PatternId = ?1",
                                 {int64_t{patternId}});
  // rows[0] is read only under kOk; on 100 or an error the caller's record stays as it was.
  if (r.code == mm::db::kOk) fill(r.rows[0], record);
  return keep("MMBarCodePatternsDB::getPatternInfo", r.code, r.error, "no such pattern",
              "barcode pattern [" + std::to_string(patternId) + "]");
}
