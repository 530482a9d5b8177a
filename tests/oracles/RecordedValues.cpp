// The values records and calls carry, lined up between runs
// (RecordedValues.h).
#include "oracles/RecordedValues.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string_view>
#include <utility>

#include "oracles/RunTexts.h"

namespace mm::test {
namespace {

using mm::oracle::DbFileKind;
using mm::oracle::RowChange;

// What a record or call is, and the columns whose values it carries, per
// table of the platform file.
struct RecordLayout {
  const char* table;
  std::vector<const char*> kind;    // what makes two records of one kind
  std::vector<const char*> values;  // what they carry
};

const RecordLayout kLayouts[] = {
    {"AuditTrail", {"operationId", "entityType"}, {"entityId", "params"}},
    {"Alerts", {"alertId", "condition"}, {"libraryName", "mediaAgentName", "comment", "message", "events"}},
    {"Events", {"messageId"}, {"message", "arguments", "value64", "value32"}},
    {"PlatformRequests", {"family", "operation"}, {"target", "arguments"}},
};

const RecordLayout* layoutOf(const RowChange& change) {
  if (change.file != DbFileKind::Platform || !change.inserted()) return nullptr;
  for (const RecordLayout& layout : kLayouts)
    if (change.table == layout.table) return &layout;
  return nullptr;
}

// A word of a value: a name, a number, a path, a clock, an argument "key=value".
bool wordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '/' || c == ':' ||
         c == '@' || c == '+' || c == '-' || c == '=';
}

// A word that tells the time (an epoch second, a clock or a date): it
// differs between any two runs, whatever was moved.
bool clockWord(const std::string& word) {
  static const std::regex clock(R"(1[5-9][0-9]{8}|[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?|[0-9]{4}-[0-9]{2}-[0-9]{2}.*)");
  return std::regex_match(word, clock);
}

// The words of RECORD's values, in order (its target aside where WITHOUTTARGET).
std::vector<std::string> words(const RowChange& record, const RecordLayout& layout, bool withoutTarget = false) {
  std::vector<std::string> out;
  for (const char* column : layout.values) {
    if (withoutTarget && std::string_view(column) == "target") continue;
    const mm::db::SqlValue* value = record.value(column);
    if (value == nullptr) continue;
    const std::string text = mm::db::asText(*value);
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && wordCharacter(text[i])) {
        word += text[i];
      } else if (!word.empty()) {
        out.push_back(word);
        word.clear();
      }
    }
  }
  return out;
}

// The kind of RECORD: its table and the values that say what it is.
std::string kindOf(const RowChange& record, const RecordLayout& layout) {
  std::string kind = layout.table;
  for (const char* column : layout.kind)
    if (const mm::db::SqlValue* value = record.value(column)) kind += "|" + mm::db::asText(*value);
  return kind;
}

// The records and calls of CHANGES by kind, each kind in the order made.
std::map<std::string, std::vector<const RowChange*>> byKind(const std::vector<RowChange>& changes) {
  std::map<std::string, std::vector<const RowChange*>> out;
  for (const RowChange& change : changes)
    if (const RecordLayout* layout = layoutOf(change)) out[kindOf(change, *layout)].push_back(&change);
  for (auto& [kind, records] : out)
    std::sort(records.begin(), records.end(), [](const RowChange* a, const RowChange* b) { return a->rowid < b->rowid; });
  return out;
}

}  // namespace

std::set<std::string> recordedWords(const std::vector<RowChange>& changes) {
  std::set<std::string> out;
  for (const RowChange& change : changes)
    if (const RecordLayout* layout = layoutOf(change))
      for (std::string& word : words(change, *layout)) out.insert(std::move(word));
  return out;
}

std::vector<std::string> staleRecordedValues(const std::vector<RowChange>& served, const std::vector<RowChange>& alone,
                                             const std::vector<RowChange>& beside, const std::vector<RowChange>& there,
                                             const std::string& placeCall) {
  std::set<std::pair<std::string, int64_t>> madeBefore;
  for (const RowChange& change : there)
    if (change.file == DbFileKind::Platform) madeBefore.insert({change.table, change.rowid});
  // The call that let others in was decided before the writer committed:
  // the first of its name made after the place is the place's own.
  const RowChange* placeOwn = nullptr;
  for (const RowChange& change : beside) {
    if (!isRecordedCall(change) || !change.inserted() || madeBefore.count({change.table, change.rowid})) continue;
    const mm::db::SqlValue* family = change.value("family");
    const mm::db::SqlValue* operation = change.value("operation");
    if (family != nullptr && operation != nullptr &&
        mm::db::asText(*family) + "." + mm::db::asText(*operation) == placeCall &&
        (placeOwn == nullptr || change.rowid < placeOwn->rowid))
      placeOwn = &change;
  }
  // What the calls made by the place carried: a later call that carries it
  // too goes on with what an earlier call began (a session opened with a
  // host, a copy from where the data lay).
  std::set<std::string> targetsBefore;
  std::set<std::string> carriedBefore;
  for (const RowChange& change : beside) {
    const bool before = madeBefore.count({change.table, change.rowid}) > 0 || &change == placeOwn;
    if (!before || !isRecordedCall(change)) continue;
    if (const mm::db::SqlValue* target = change.value("target")) targetsBefore.insert(mm::db::asText(*target));
    for (std::string& word : words(change, *layoutOf(change))) carriedBefore.insert(std::move(word));
  }
  const auto servedKinds = byKind(served);
  const auto aloneKinds = byKind(alone);
  std::vector<std::string> out;
  for (const auto& [kind, records] : byKind(beside)) {
    const auto s = servedKinds.find(kind);
    const auto a = aloneKinds.find(kind);
    if (s == servedKinds.end() || a == aloneKinds.end()) continue;
    for (size_t i = 0; i < records.size() && i < s->second.size() && i < a->second.size(); ++i) {
      const RowChange& made = *records[i];
      if (madeBefore.count({made.table, made.rowid}) || &made == placeOwn) continue;
      const RecordLayout& layout = *layoutOf(made);
      const bool call = isRecordedCall(made);
      // A call to a host an earlier call opened a session with goes on with
      // it: its target is what that call began.
      const bool goesOn = call && made.value("target") != nullptr &&
                          targetsBefore.count(mm::db::asText(*made.value("target"))) > 0;
      const std::vector<std::string> b = words(made, layout, goesOn);
      const std::vector<std::string> sw = words(*s->second[i], layout, goesOn);
      const std::vector<std::string> aw = words(*a->second[i], layout, goesOn);
      if (b.size() != sw.size() || b.size() != aw.size()) continue;
      // How often the runs carry a word in records of the kind at any rank:
      // workers make theirs in an order of their own, so a word this run
      // carries no more often than the run alone on the writer's state is
      // one that order may have placed.
      const auto count = [&](const std::vector<const RowChange*>& kindRecords, const std::string& word) {
        size_t n = 0;
        for (const RowChange* other : kindRecords)
          for (const std::string& w : words(*other, layout, goesOn)) n += w == word;
        return n;
      };
      for (size_t j = 0; j < b.size(); ++j) {
        if (sw[j] == aw[j] || b[j] != sw[j] || clockWord(sw[j]) || clockWord(aw[j])) continue;
        if ((call && carriedBefore.count(b[j])) || count(records, b[j]) <= count(a->second, b[j])) continue;
        out.push_back(made.table + " " + kind.substr(kind.find('|') + 1) + " made after the place carries \"" + b[j] +
                      "\", the value before the second writer's commit, where the run alone on the state it left "
                      "carries \"" + aw[j] + "\": " + made.describe());
        break;
      }
    }
  }
  return out;
}

}  // namespace mm::test
