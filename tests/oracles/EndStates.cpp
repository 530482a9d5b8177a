// The judgement of a run's end state, unit by unit (EndStates.h).
#include "oracles/EndStates.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/RightsOracle.h"
#include "oracles/EndStateUnits.h"
#include "oracles/OutsideCallRoles.h"
#include "oracles/RunTexts.h"
#include "oracles/TwoWriterMoves.h"
#include "platform/log/EvGetLocText.h"

namespace mm::test {
namespace {

using mm::db::SqlValue;
using mm::oracle::DbFileKind;
using mm::oracle::RowChange;
using mm::oracle::RowState;

// The shortest text of a unit's rows that names it in a record or a reply:
// shorter ones (a flag letter, a unit of measure) are in too many texts.
constexpr size_t kShortestNamingText = 3;

using RowKey = std::pair<std::string, int64_t>;  // table, row id

// One row of the main file in each state the judgement compares.
struct RowStates {
  std::string table;
  int64_t rowid = 0;
  std::vector<std::string> columns;
  RowState before;
  RowState end;
  std::optional<RowState> served;  // as the served run left it (before, where it did not change it)
  std::optional<RowState> alone;   // as the run alone on the writer's state left it
  int64_t operation = 0;           // the run's (or the served run's) operation at its first write
};

// ROW in STATE, as the whole-or-nothing oracle compares rows (the clock's
// columns and sealed secrets masked).
std::string stateText(const RowStates& row, const RowState& state) {
  if (!state.present) return "(absent)";
  RowChange shown;
  shown.table = row.table;
  shown.rowid = row.rowid;
  shown.columns = row.columns;
  shown.after = state;
  const std::map<std::string, std::string> texts = runTexts({shown}, {}, Texts::RowsRecordsAndCalls);
  return texts.empty() ? std::string() : texts.begin()->second;
}

// True when A and B hold ROW alike as the whole-or-nothing oracle compares
// rows: the clock's columns aside, a sealed secret by what it seals (a
// text that differs only so, compared as stateText masks it).
bool sameState(const RowStates& row, const RowState& a, const RowState& b) {
  if (a.present != b.present) return false;
  if (!a.present) return true;
  bool texts = false;
  for (size_t i = 0; i < row.columns.size() && i < a.values.size() && i < b.values.size(); ++i) {
    if (a.values[i] == b.values[i] || isClock(row.table, row.columns[i])) continue;
    if (!std::holds_alternative<std::string>(a.values[i]) || !std::holds_alternative<std::string>(b.values[i]))
      return false;
    texts = true;
  }
  return !texts || stateText(row, a) == stateText(row, b);
}

// A row as STATE holds it, as a change of nothing into it (for unitOf).
RowChange asRow(const RowStates& row, const RowState& state) {
  RowChange out;
  out.table = row.table;
  out.rowid = row.rowid;
  out.columns = row.columns;
  out.after = state;
  return out;
}

bool wordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '/' || c == '-';
}

// True when TEXT holds WORD as a whole (not inside a longer word or path).
bool namesText(const std::string& text, const std::string& word) {
  if (word.empty()) return false;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    const bool starts = at == 0 || !wordCharacter(text[at - 1]);
    const bool ends = end == text.size() || !wordCharacter(text[end]) ||
                      (text[end] == '.' && (end + 1 == text.size() || !wordCharacter(text[end + 1])));
    if (starts && ends) return true;
  }
  return false;
}

bool allDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The texts of STATE's columns long enough to name a unit.
std::vector<std::string> namingTexts(const RowState& state) {
  std::vector<std::string> out;
  if (!state.present) return out;
  for (const SqlValue& value : state.values)
    if (const auto* text = std::get_if<std::string>(&value); text && text->size() >= kShortestNamingText &&
                                                             !allDigits(*text))
      out.push_back(*text);
  return out;
}

// The texts the rows ROWS took in STATE (of DONE) that they did not hold
// before: what a record of the work on them names.
std::vector<std::string> textsTaken(const std::vector<const RowStates*>& rows,
                                    const std::optional<RowState> RowStates::*done) {
  std::vector<std::string> out;
  for (const RowStates* row : rows) {
    const std::optional<RowState>& state = row->*done;
    if (!state || !state->present) continue;
    const std::vector<std::string> was = namingTexts(row->before);
    for (const std::string& text : namingTexts(*state))
      if (std::find(was.begin(), was.end(), text) == was.end()) out.push_back(text);
  }
  return out;
}

// The platform rows of CHANGES that record work: audit records, alerts,
// events and the calls that act.
bool isWorkRecord(const RowChange& change) {
  if (change.file != DbFileKind::Platform || !change.inserted()) return false;
  if (!isRecordedCall(change)) return change.table == "AuditTrail" || change.table == "Alerts" || change.table == "Events";
  const SqlValue* family = change.value("family");
  const SqlValue* operation = change.value("operation");
  return family != nullptr && operation != nullptr &&
         recordedCallActs(mm::db::asText(*family), mm::db::asText(*operation));
}

// A record as two runs that made the same one compare it: its masked text;
// a call by what it asked and what it got.
std::string recordKey(const RowChange& record) {
  if (isRecordedCall(record)) {
    std::string key = "call";
    for (const char* column : {"family", "operation", "target", "arguments", "result", "resultCode"})
      if (const SqlValue* value = record.value(column)) key += "|" + mm::db::asText(*value);
    return key;
  }
  const std::map<std::string, std::string> texts = runTexts({record}, {}, Texts::RowsRecordsAndCalls);
  return texts.empty() ? record.describe() : texts.begin()->second;
}

// True when RECORD tells of the unit: an audit record of its entity, or a
// record or call that holds one of TEXTS.
bool tellsOf(const RowChange& record, const std::optional<RecordEntity>& entity, const std::vector<std::string>& texts) {
  if (entity && record.table == "AuditTrail" && record.value("entityId") != nullptr &&
      mm::db::asInt(*record.value("entityId")) == entity->id && record.value("entityType") != nullptr &&
      std::count(entity->types.begin(), entity->types.end(), mm::db::asInt(*record.value("entityType"))) > 0)
    return true;
  for (size_t i = 0; i < record.columns.size() && i < record.after.values.size(); ++i) {
    const auto* value = std::get_if<std::string>(&record.after.values[i]);
    if (value == nullptr) continue;
    for (const std::string& text : texts)
      if (namesText(*value, text)) return true;
  }
  return false;
}

// The keys of the records of CHANGES that tell of the unit, each as often
// as it was made: made by one of OPERATIONS (the operations that wrote the
// unit's rows first; a record another operation made tells of work that
// left the unit as it was), or by any where one of them is 0 (a request
// without operation elements, a worker).
std::multiset<std::string> recordsOf(const std::vector<RowChange>& changes, const std::optional<RecordEntity>& entity,
                                     const std::vector<std::string>& texts, const std::set<int64_t>& operations) {
  std::multiset<std::string> out;
  const bool anyOperation = operations.empty() || operations.count(0) > 0;
  for (const RowChange& change : changes)
    if (isWorkRecord(change) && (anyOperation || change.operation == 0 || operations.count(change.operation)) &&
        tellsOf(change, entity, texts))
      out.insert(recordKey(change));
  return out;
}

// The operations that first wrote ROWS in the run DONE (its change record).
std::set<int64_t> operationsOf(const std::vector<RowChange>& done, const std::vector<const RowStates*>& rows) {
  std::set<int64_t> out;
  for (const RowChange& change : done)
    for (const RowStates* row : rows)
      if (change.file == DbFileKind::Main && change.table == row->table && change.rowid == row->rowid)
        out.insert(change.operation);
  return out;
}

// The rows of the main file the judgement compares, by table and row id.
std::map<RowKey, RowStates> rowStates(const DoneRuns& done, const EndStateRun& run, const WriterRows& aside) {
  std::map<RowKey, RowStates> out;
  const auto aboutRow = [&](const RowChange& change) -> RowStates* {
    if (change.file != DbFileKind::Main || aside.tables.count(change.table) ||
        aside.rows.count({change.table, change.rowid}))
      return nullptr;
    auto [it, added] = out.try_emplace({change.table, change.rowid});
    RowStates& row = it->second;
    if (added) {
      row.table = change.table;
      row.rowid = change.rowid;
      row.columns = change.columns;
      row.before = change.before;
      row.end = change.before;
      row.operation = change.operation;
    }
    return &row;
  };
  for (const RowChange& change : *run.changes)
    if (RowStates* row = aboutRow(change)) row->end = change.after;
  if (done.served != nullptr)
    for (const RowChange& change : *done.served)
      if (RowStates* row = aboutRow(change)) row->served = change.after;
  if (done.alone != nullptr)
    for (const RowChange& change : *done.alone)
      if (RowStates* row = aboutRow(change)) row->alone = change.after;
  for (auto& [key, row] : out) {
    if (done.served != nullptr && !row.served) row.served = row.before;
    if (done.alone != nullptr && !row.alone) row.alone = row.before;
  }
  return out;
}

// True when each of ROWS holds in STATE what it held in OTHER.
bool sameIn(const std::vector<const RowStates*>& rows, const RowState RowStates::*state,
            const std::optional<RowState> RowStates::*other) {
  return std::all_of(rows.begin(), rows.end(), [&](const RowStates* row) {
    const std::optional<RowState>& want = row->*other;
    return want && sameState(*row, row->*state, *want);
  });
}

bool endsAsBefore(const std::vector<const RowStates*>& rows) {
  return std::all_of(rows.begin(), rows.end(),
                     [](const RowStates* row) { return sameState(*row, row->end, row->before); });
}

// The unit's rows as POINT (a change record at a commit point) held them,
// where it had changed one: the last such commit point of RUN, or none.
const std::vector<RowChange>* lastKeptChanged(const EndStateRun& run, const std::set<RowKey>& keys,
                                              const std::vector<const RowStates*>& rows) {
  for (auto point = run.commitPoints.rbegin(); point != run.commitPoints.rend(); ++point) {
    for (const RowChange& change : **point) {
      if (change.file != DbFileKind::Main || !keys.count({change.table, change.rowid})) continue;
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const RowStates* r) {
        return r->table == change.table && r->rowid == change.rowid;
      });
      if (row != rows.end() && !sameState(**row, change.after, (*row)->before)) return *point;
    }
  }
  return nullptr;
}

// The changes that took ROWS from where POINT kept them to where they end,
// with the records RUN wrote after POINT: what the audit map judges of a
// put-back.
std::vector<RowChange> putBack(const std::vector<RowChange>& point, const EndStateRun& run,
                               const std::vector<const RowStates*>& rows) {
  std::vector<RowChange> out;
  std::set<RowKey> recordsThen;
  for (const RowChange& change : point) {
    if (change.file == DbFileKind::Platform) {
      recordsThen.insert({change.table, change.rowid});
      continue;
    }
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const RowStates* r) {
      return r->table == change.table && r->rowid == change.rowid;
    });
    if (row == rows.end()) continue;
    RowChange back = change;
    back.before = change.after;
    back.after = (*row)->end;
    if (!sameState(**row, back.before, back.after)) out.push_back(std::move(back));
  }
  for (const RowChange& change : *run.changes)
    if (change.file == DbFileKind::Platform && !isRecordedCall(change) && !recordsThen.count({change.table, change.rowid}))
      out.push_back(change);
  return out;
}

// True when REPLY names the unit: its id in brackets, or a text its rows
// hold at the end.
bool replyNames(const std::string& reply, const Unit& unit, const std::vector<const RowStates*>& rows) {
  if (reply.find("[" + std::to_string(unit.id) + "]") != std::string::npos) return true;
  for (const RowStates* row : rows)
    for (const std::string& text : namingTexts(row->end))
      if (namesText(reply, text)) return true;
  return false;
}

// Whether REPLY says that a put-back could not be made (the frame's words
// for a unit it holds a put-back of and leaves as the request left it).  A
// unit named as staying in other words is one a commit point keeps.
bool saysNotPutBack(const std::string& reply) {
  constexpr unsigned long kMsgNotPutBack = 0x230007e1;
  const std::string said = mm::log::locText(kMsgNotPutBack, 0, {mm::log::toArgument(std::string())});
  return reply.find(said.substr(0, said.find(':'))) != std::string::npos;
}

// A line per row of ROWS that ends otherwise than before the request or as
// the served run left it, for a report.
std::string rowLines(const std::vector<const RowStates*>& rows) {
  std::string out;
  for (const RowStates* row : rows) {
    const std::string end = stateText(*row, row->end);
    const std::string before = stateText(*row, row->before);
    const std::string served = row->served ? stateText(*row, *row->served) : "";
    if (end == before && end == served) continue;
    out += "    " + row->table + "#" + std::to_string(row->rowid) + " ends " + end + "\n      before the request " +
           before + "\n      as the run without a fault left it " + served + "\n";
  }
  return out;
}

}  // namespace

std::vector<EndStateProblem> endStateProblems(const DoneRuns& done, const EndStateRun& run,
                                              mm::oracle::ReadFiles& files,
                                              const mm::oracle::RequestContext& context, const WriterRows& aside,
                                              std::string& error) {
  std::vector<EndStateProblem> out;
  const std::map<RowKey, RowStates> states = rowStates(done, run, aside);
  // The rows as any of the runs left them, for the look-ups of the units.
  std::vector<RowChange> known = *run.changes;
  for (const std::vector<RowChange>* other : {done.served, done.alone})
    if (other != nullptr) known.insert(known.end(), other->begin(), other->end());
  std::map<Unit, std::vector<const RowStates*>> units;
  for (const auto& [key, row] : states) {
    const RowState& shown = row.end.present ? row.end : row.served && row.served->present ? *row.served : row.before;
    if (const std::optional<Unit> unit = unitOf(asRow(row, shown), known, files, error)) units[*unit].push_back(&row);
  }
  for (const auto& [unit, rows] : units) {
    std::set<RowKey> keys;
    for (const RowStates* row : rows) keys.insert({row->table, row->rowid});
    if (endsAsBefore(rows)) {
      // Untouched, or put back: a put-back has its record.
      const std::vector<RowChange>* kept = lastKeptChanged(run, keys, rows);
      if (kept == nullptr) continue;
      // The rows as the commit point kept them are looked up too: a unit's
      // owners may be found through rows the same put-back removed.
      const std::vector<std::string> missing =
          mm::oracle::unauditedChanges(putBack(*kept, run, rows), files, context, &error, kept);
      if (missing.empty()) continue;
      out.push_back({unit.describe(), "put back without a record",
                     unit.describe() + " was put back as it was before the request, after a commit point had kept "
                     "it changed, and no record tells of the put-back:\n    " + mm::oracle::joinLines(missing)});
      continue;
    }
    const std::optional<RecordEntity> entity = recordEntityOf(unit, known, files, error);
    // Done: as a run that did its work left it, with that run's records of
    // the unit.
    std::string withoutRecords;
    bool isDone = false;
    const std::pair<const std::vector<RowChange>*, const std::optional<RowState> RowStates::*> doneStates[] = {
        {done.served, &RowStates::served}, {done.alone, &RowStates::alone}};
    for (const auto& [doneRun, state] : doneStates) {
      if (doneRun == nullptr || isDone || !sameIn(rows, &RowStates::end, state)) continue;
      const std::set<int64_t> operations = operationsOf(*doneRun, rows);
      const std::multiset<std::string> want = recordsOf(*doneRun, entity, textsTaken(rows, state), operations);
      std::multiset<std::string> got = recordsOf(*run.changes, entity, textsTaken(rows, state), {});
      std::string missing;
      for (const std::string& record : want) {
        const auto it = got.find(record);
        if (it != got.end()) got.erase(it);
        else missing += "    " + record + "\n";
      }
      if (missing.empty()) isDone = true;
      else withoutRecords = missing;
    }
    if (isDone) continue;
    if (replyNames(run.reply, unit, rows)) {
      // Named as not put back where a put-back tried once more would have
      // made it: no excuse.
      if (!run.secondTryCouldPutBack || !saysNotPutBack(run.reply)) continue;
      out.push_back({unit.describe(), "not tried again",
                     unit.describe() + " ends neither as before the request nor as the run that did its work left "
                     "it, named by the reply as staying, though the write lock was let go after the first turn "
                     "its put-back could have begun in: a put-back tried once more in a turn of its own would have "
                     "made it:\n" + rowLines(rows)});
      continue;
    }
    if (!withoutRecords.empty()) {
      out.push_back({unit.describe(), "done without its records",
                     unit.describe() + " ends as the run that did its work left it, but without that run's "
                     "records of it, and the reply does not name it as staying; missing:\n" + withoutRecords});
      continue;
    }
    out.push_back({unit.describe(), "half-way",
                   unit.describe() + " ends neither as before the request (untouched or put back) nor as the run "
                   "that did its work left it, and the reply does not name it as staying:\n" + rowLines(rows)});
  }
  return out;
}

}  // namespace mm::test
