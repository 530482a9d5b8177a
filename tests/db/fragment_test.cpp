// Translation of printf-style T-SQL fragments into bound SQLite statements.
#include <gtest/gtest.h>

#include "platform/db/SqlTemplate.h"
#include "platform/log/LogSink.h"

using namespace mm::db;

namespace {

// Feeds format strings and arguments to the translator and compares the bound SQL, the parameters
// and the T-SQL text with what is expected. Two small wrappers pack C++ arguments into FmtArg
// lists, one for clauses, which become SQLite text with numbered parameters, and one for batches,
// which keep their T-SQL. Refusals are checked both by code and by the error lines caught in a log
// capture. The later tests put a kept fragment through repeated translation, where state left from
// the previous round could leak into the next.
template <typename... A>
Fragment clause(const char* fmt, const A&... args) {
  // The extra FmtArg keeps the array from having zero length when no arguments are given. The
  // count passed on leaves it out, so clause("id = %d") really arrives with 0 arguments.
  const FmtArg list[] = {makeFmtArg(args)..., FmtArg{}};
  return translateFragment(fmt, list, sizeof...(A), FragmentUse::Clause, 1, "test");
}

// Same packing as for a clause, but with batch use: the result is read from tsql and inputs, and
// sql stays empty.
template <typename... A>
Fragment batch(const char* fmt, const A&... args) {
  const FmtArg list[] = {makeFmtArg(args)..., FmtArg{}};
  return translateFragment(fmt, list, sizeof...(A), FragmentUse::Batch, 1, "test");
}

}  // namespace

// Checks both outputs of one translation: the SQL with its bound values, and the T-SQL text with
// the values written in.
TEST(Fragment, ConversionsBecomeBoundParameters) {
  struct Case {
    Fragment f;
    const char* sql;
    const char* tsql;
    std::vector<SqlValue> values;
  };
  const char* name = "tape's";
  // A literal holding a conversion becomes one parameter as a whole: '%s%%' with "ab" binds the
  // text "ab%", and '%d' with 12 binds the text "12", not a number. Quotes are doubled only in the
  // T-SQL text, while the bound value keeps "tape's". With %u, -1 is read as 32 unsigned bits and
  // bound as 4294967295. A bare %s in an IN list gives one integer parameter per element, so "1,
  // 2,3" takes three.
  Case cases[] = {
      {clause("LibraryId = %d", 7), "LibraryId = :p1", "LibraryId = 7", {int64_t{7}}},
      {clause("a = %u AND b = %ld", -1, 5L), "a = :p1 AND b = :p2", "a = 4294967295 AND b = 5",
       {int64_t{4294967295LL}, int64_t{5}}},
      {clause("id = %lld", 1LL << 40), "id = :p1", "id = 1099511627776", {int64_t{1LL << 40}}},
      {clause("id = %lu", 3UL), "id = :p1", "id = 3", {int64_t{3}}},
      {clause("name = '%s'", name), "name = :p1", "name = 'tape''s'", {std::string("tape's")}},
      {clause("name = N'%s'", name), "name = :p1", "name = N'tape''s'", {std::string("tape's")}},
      {clause("name LIKE '%s%%'", "ab"), "name LIKE :p1", "name LIKE 'ab%'", {std::string("ab%")}},
      {clause("code = '%d'", 12), "code = :p1", "code = '12'", {std::string("12")}},
      {clause("id IN (%s)", "1, 2,3"), "id IN (:p1, :p2, :p3)", "id IN (1, 2,3)",
       {int64_t{1}, int64_t{2}, int64_t{3}}},
      {clause("flag = 'it''s' AND x = %d", 1), "flag = 'it''s' AND x = :p1", "flag = 'it''s' AND x = 1", {int64_t{1}}},
      // The scale-out appliance summary's clause: %b inside a literal is a text.
      {clause("EntityType = %d AND propertyName = N'%b' AND DomionId = %d AND intVal = %d", 8,
              "MediaAgentApplianceType", 2, 1),
       "EntityType = :p1 AND propertyName = :p2 AND DomionId = :p3 AND intVal = :p4",
       "EntityType = 8 AND propertyName = N'MediaAgentApplianceType' AND DomionId = 2 AND intVal = 1",
       {int64_t{8}, std::string("MediaAgentApplianceType"), int64_t{2}, int64_t{1}}},
      {clause("name = '%b'", name), "name = :p1", "name = 'tape''s'", {std::string("tape's")}},
  };
  for (Case& c : cases) {
    ASSERT_EQ(c.f.code, kOk) << c.sql << ": " << c.f.error;
    EXPECT_EQ(c.f.sql, c.sql);
    EXPECT_EQ(formattedText(c.f), c.tsql);
    // Asserted rather than expected, since the loop below indexes params by the expected count.
    ASSERT_EQ(c.f.params.size(), c.values.size()) << c.sql;
    for (size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(c.f.params[k].second, c.values[k]) << c.sql;
  }
}

// Table hints are dropped, N prefixes removed and function names mapped, but the text inside a
// literal stays as it is, even when it looks like a hint.
TEST(Fragment, TsqlFormsGoThroughTheRewriteTable) {
  struct Case {
    const char* fmt;
    const char* sql;
  } cases[] = {
      {"MMLibrary WITH (NOLOCK) WHERE a = 1", "MMLibrary WHERE a = 1"},
      {"MMLibrary with(nolock, READPAST) WHERE a = 1", "MMLibrary WHERE a = 1"},
      {"MMLibrary (READUNCOMMITTED) WHERE a = 1", "MMLibrary WHERE a = 1"},
      {"a < > 1", "a <> 1"},
      {"x = N'abc'", "x = 'abc'"},
      {"ISNULL(a, 0) = 0 AND LEN(b) > 2", "IFNULL(a, 0) = 0 AND LENGTH(b) > 2"},
      {"name = '(NOLOCK)'", "name = '(NOLOCK)'"},
  };
  for (const Case& c : cases) {
    Fragment f = clause(c.fmt);
    ASSERT_EQ(f.code, kOk) << c.fmt << ": " << f.error;
    EXPECT_EQ(f.sql, c.sql) << c.fmt;
    // The rewrite touches only the SQLite text. These formats have no conversions, so the T-SQL
    // text must equal the format itself.
    EXPECT_EQ(formattedText(f), c.fmt);
  }
}

// A conversion is judged by its place as well as its argument: a bare %s is accepted only for a
// list of integers, and %b only inside a literal and with a text.
TEST(Fragment, UnsafeOrUnknownFormsAreRefusedWithAnErrorLine) {
  struct Case {
    Fragment f;
    const char* why;
  };
  // Must be set up before the array below, because the clauses are translated, and their refusals
  // logged, while the array is being initialised.
  mm::log::Capture capture;
  Case cases[] = {
      {clause("id = %b", 1), "unknown conversion"},
      {clause("name = %b", "abc"), "bare %b text"},
      {clause("name = N'%b'", 7), "number for %b"},
      {clause("name = N'%lb'", "abc"), "%b with a length"},
      {clause("id = %5d", 1), "width"},
      {clause("id = %d"), "too few arguments"},
      {clause("id = %d", "7"), "text for integer"},
      {clause("name = '%s'", 7), "number for text"},
      {clause("id IN (%s)", "1) OR (1=1"), "bare %s not an integer list"},
      {clause("name = %s", "abc"), "bare %s text"},
      {clause("id IN (%s)", ""), "empty list"},
      {clause("a = 1; DROP TABLE x"), "statement separator"},
      {clause("a = 1 -- comment"), "comment"},
      {clause("a = @x"), "variable"},
      {clause("a = ?"), "parameter marker"},
      {clause("a = 'open"), "unterminated literal"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.f.code, kErrRefused) << c.why;
    EXPECT_FALSE(c.f.error.empty()) << c.why;
    // A refused fragment carries no SQL, not even the part before the offending piece.
    EXPECT_TRUE(c.f.sql.empty()) << c.why;
  }
  // One line per case: a refusal that logged twice or not at all would break the equality.
  EXPECT_EQ(capture.count(mm::log::Level::Error, "refused"), static_cast<int>(std::size(cases)));
}

TEST(Fragment, NullTextIsTakenAsEmptyAndLogged) {
  mm::log::Capture capture;
  // A typed pointer, so that the wrapper deduces const char* and the argument counts as a text.
  const char* none = nullptr;
  Fragment f = clause("name = '%s'", none);
  ASSERT_EQ(f.code, kOk);
  // The value bound is an empty string, not an SQL NULL, and the translation still succeeds.
  EXPECT_EQ(f.params[0].second, SqlValue(std::string()));
  EXPECT_EQ(formattedText(f), "name = ''");
  EXPECT_EQ(capture.count(mm::log::Level::Error, "null text"), 1);
}

// Declared variables, which a clause refuses, pass in a batch.
TEST(Fragment, BatchesKeepTheirTextAndCaptureEveryArgument) {
  const char* text = "SET NOCOUNT ON \n DECLARE @x int SELECT * FROM T WHERE a = %d AND n = '%s' \n\tSET NOCOUNT OFF";
  Fragment f = batch(text, 5, "o'k", 9LL);
  ASSERT_EQ(f.code, kOk) << f.error;
  EXPECT_EQ(f.tsql, "SET NOCOUNT ON \n DECLARE @x int SELECT * FROM T WHERE a = 5 AND n = 'o''k' \n\tSET NOCOUNT OFF");
  // The format has only two conversions, yet the third argument, 9, is captured too and leaves no
  // trace in the text.
  ASSERT_EQ(f.inputs.size(), 3u);
  EXPECT_EQ(f.inputs[0], SqlValue(int64_t{5}));
  EXPECT_EQ(f.inputs[1], SqlValue(std::string("o'k")));
  EXPECT_EQ(f.inputs[2], SqlValue(int64_t{9}));
  EXPECT_TRUE(f.sql.empty());
  EXPECT_EQ(batch("%d,N'%s'", 3, "x").tsql, "3,N'x'");
  // A bare %b is refused in a batch just as in a clause.
  EXPECT_EQ(batch("%b", 3).code, kErrRefused);
}

// A clause set again (a keyed lookup in a loop) refills its values in place:
// whatever the previous translation, the result is the one a fresh
// translation gives.
TEST(Fragment, RetranslatedClauseEqualsAFreshTranslation) {
  struct Step {
    const char* fmt;
    std::vector<FmtArg> args;
  };
  const std::string runtime = "MediaId = %lld";  // the same text at another address
  // The order matters, as each step starts from what the one before left in the kept fragment: the
  // same format with new values, a list growing from two parameters to three, and refusals
  // followed by a good translation of the same format, which must leave no old error or value
  // behind.
  const Step steps[] = {
      {"MediaId = %lld", {makeFmtArg(1LL)}},
      {"MediaId = %lld", {makeFmtArg(1LL << 40)}},
      {runtime.c_str(), {makeFmtArg(-7LL)}},
      {"name = N'%s' AND flag < %u", {makeFmtArg("it's"), makeFmtArg(-1)}},
      {"name = N'%s' AND flag < %u", {makeFmtArg(""), makeFmtArg(3)}},
      {"id IN (%s)", {makeFmtArg("1,2")}},  // a bare list: its parameter count varies
      {"id IN (%s)", {makeFmtArg("5, 6, 7")}},
      {"MediaId = %lld", {makeFmtArg("not a number")}},  // refused
      {"MediaId = %lld", {makeFmtArg(9LL)}},
      {"MediaId = %lld", {}},  // too few arguments
      {"MediaId = %lld", {makeFmtArg(10LL)}},
      {"a = '%s%d'", {makeFmtArg("x"), makeFmtArg(4)}},
      {"a = '%s%d'", {makeFmtArg("y"), makeFmtArg(5)}},
      {"a = 'it''s %s, %u' AND b > %g", {makeFmtArg("o'k"), makeFmtArg(-2), makeFmtArg(2.5)}},
      {"a = 'it''s %s, %u' AND b > %g", {makeFmtArg(""), makeFmtArg(7), makeFmtArg(-0.125)}},
      {"a = 'it''s %s, %u' AND b > %g", {makeFmtArg(static_cast<const char*>(nullptr)), makeFmtArg(7), makeFmtArg("x")}},
      {"x < %f AND y = %llu", {makeFmtArg(1.5), makeFmtArg(~0ULL)}},
      {"x < %f AND y = %llu", {makeFmtArg(-3), makeFmtArg(1ULL << 63)}},
  };
  // Starting at 3 shows that refilling respects the numbering: the first parameter is then :p3,
  // not :p1.
  for (int firstParam : {1, 3}) {
    // Lives through all steps of one numbering, while the fresh fragment is built anew at each
    // step as the reference.
    Fragment kept;
    for (const Step& step : steps) {
      retranslateFragment(kept, step.fmt, step.args.data(), step.args.size(), firstParam, "test");
      Fragment fresh =
          translateFragment(step.fmt, step.args.data(), step.args.size(), FragmentUse::Clause, firstParam, "test");
      EXPECT_EQ(kept.code, fresh.code) << step.fmt;
      EXPECT_EQ(kept.sql, fresh.sql) << step.fmt;
      EXPECT_EQ(formattedText(kept), formattedText(fresh)) << step.fmt;
      // Compares names and values together, so a refill that kept a stale value or parameter
      // number would fail.
      EXPECT_EQ(kept.params, fresh.params) << step.fmt;
    }
  }
}

// A clause's first translation writes its text and parameter names from the
// parsed form and leaves the T-SQL text to formattedText: for any first
// parameter, the same as a translation piece by piece gives, and a value
// refused after the form was parsed (and kept) is refused and logged once.
TEST(Fragment, FirstTranslationOfAParsedClause) {
  struct Case {
    const char* fmt;
    std::vector<FmtArg> args;
    int firstParam;
    int code;
    const char* sql;
    const char* tsql;
    std::vector<std::string> names;
    // Not the same as failing: a null text is logged once although its clause succeeds with kOk.
    int errorLines;  // refusals and null texts logged
  };
  const char* none = nullptr;
  // Starting at 11 gives two-digit names, :p11 and :p12, so the length of a name can't be taken as
  // fixed. In the last case the surplus argument 2.5 is ignored, leaving two parameters and only
  // the null text logged.
  const Case cases[] = {
      {"DrivePoolId = %d", {makeFmtArg(7)}, 1, kOk, "DrivePoolId = :p1", "DrivePoolId = 7", {":p1"}, 0},
      {"Descript = '%s'", {makeFmtArg("pool's")}, 2, kOk, "Descript = :p2", "Descript = 'pool''s'", {":p2"}, 0},
      {"a = %u AND b = N'x%sy' AND c = 'k'", {makeFmtArg(-1), makeFmtArg("'")}, 11, kOk,
       "a = :p11 AND b = :p12 AND c = 'k'", "a = 4294967295 AND b = N'x''y' AND c = 'k'", {":p11", ":p12"}, 0},
      {"Descript = '%s'", {makeFmtArg(none)}, 4, kOk, "Descript = :p4", "Descript = ''", {":p4"}, 1},
      {"DrivePoolId = %d", {makeFmtArg("7")}, 1, kErrRefused, "", "", {}, 1},
      {"DrivePoolId = %d", {}, 3, kErrRefused, "", "", {}, 1},
      {"Descript = '%s'", {makeFmtArg(5)}, 2, kErrRefused, "", "", {}, 1},
      {"a = %d AND b = '%s'", {makeFmtArg(1), makeFmtArg(none), makeFmtArg(2.5)}, 1, kOk, "a = :p1 AND b = :p2",
       "a = 1 AND b = ''", {":p1", ":p2"}, 1},
  };
  for (const Case& c : cases) {
    mm::log::Capture capture;
    Fragment f = translateFragment(c.fmt, c.args.data(), c.args.size(), FragmentUse::Clause, c.firstParam, "test");
    EXPECT_EQ(f.code, c.code) << c.fmt;
    EXPECT_EQ(f.sql, c.sql) << c.fmt;
    std::vector<std::string> names;
    for (const auto& param : f.params) names.push_back(param.first);
    EXPECT_EQ(names, c.names) << c.fmt;
    EXPECT_EQ(capture.count(mm::log::Level::Error, ""), c.errorLines) << c.fmt;
    if (c.code != kOk) {
      EXPECT_FALSE(f.error.empty()) << c.fmt;
      // No parsed form stays attached after a refusal, so a later translation can't refill from
      // it.
      EXPECT_EQ(f.skeleton, nullptr) << c.fmt;  // a refused clause is never refilled
      continue;
    }
    EXPECT_EQ(formattedText(f), c.tsql) << c.fmt;
    // Kept and refilled with the same values, it stays the same.
    retranslateFragment(f, c.fmt, c.args.data(), c.args.size(), c.firstParam, "test");
    EXPECT_EQ(f.sql, c.sql) << c.fmt;
    EXPECT_EQ(formattedText(f), c.tsql) << c.fmt;
    // The capture spans both translations, so the count doubles: the null text case goes from 1
    // line to 2, which shows that a refill logs it again.
    EXPECT_EQ(capture.count(mm::log::Level::Error, ""), 2 * c.errorLines) << c.fmt;
  }
}
