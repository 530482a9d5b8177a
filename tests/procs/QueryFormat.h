// Checks of what query families format: a table of bound queries, each with
// the size its check asks for and the text it formats, run on both database
// bases (procedures: on the old base); procedures that take texts, with the
// typed values they bind on the new base; a table of batches copied line by
// line; and a batch's quoted fragments found in order.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Db/KVDBDataType.h"
#include "platform/db/DBtable.h"
#include "procs/BaseScope.h"

namespace mm::test {

// A new binding object of family X, bound to INPUTS.
template <typename X, typename... Ints>
std::unique_ptr<DBtable> given(Ints... inputs) {
  auto object = std::make_unique<X>(nullptr);
  object->setValues(inputs...);
  return object;
}

// BATCH with its first "%d" replaced by VALUE.
inline std::string withPlaceholder(const char* batch, const char* value) {
  std::string text = batch;
  const size_t at = text.find("%d");
  return text.replace(at, 2, value);
}

struct QueryCase {
  const char* what;
  std::unique_ptr<DBtable> (*bind)();
  unsigned long size;  // the query size asked for
  std::string text;    // the formatted batch
};

// On the old and on the new base alike, each query asks for its size,
// formats its text and binds no typed input.
inline void expectQueriesFormatOnBothBases(std::initializer_list<QueryCase> cases) {
  for (int newBase : {0, 1}) {
    BaseScope base(newBase);
    for (const QueryCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      std::unique_ptr<DBtable> q = c.bind();
      EXPECT_EQ(q->sizeHint(), c.size);
      EXPECT_EQ(q->formattedText(), c.text);
      EXPECT_EQ(q->boundInputCount(), 0u);
      EXPECT_FALSE(q->m_ownsInputs);
    }
  }
}

// On the old base, each procedure asks for its values-clause size and
// formats its argument text (its quotes doubled), binding no typed input.
// CASES: QueryCases, or any cases with the same what, bind, size and text.
template <typename Cases>
void expectProceduresFormatOnOldBase(const Cases& cases) {
  BaseScope base(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<DBtable> p = c.bind();
    EXPECT_EQ(p->sizeHint(), c.size);
    EXPECT_EQ(p->formattedText(), c.text);
    EXPECT_EQ(p->boundInputCount(), 0u);
  }
}

inline void expectProceduresFormatOnOldBase(std::initializer_list<QueryCase> cases) {
  expectProceduresFormatOnOldBase<std::initializer_list<QueryCase>>(cases);
}

// A typed value bound on the new base: an integer or a text.
using Bound = std::variant<int, std::string>;

// The typed values bound to OBJECT, in order; a value of another type fails
// the test.
inline std::vector<Bound> boundValues(const DBtable& object) {
  std::vector<Bound> values;
  for (const KVDBDataTypeBase* value : object.boundInputs()) {
    if (value->getDataType() == 1) {
      values.emplace_back(static_cast<const KVDBInt*>(value)->value());
    } else {
      EXPECT_EQ(value->getDataType(), 6);
      values.emplace_back(static_cast<const KVDB_string*>(value)->value());
    }
  }
  return values;
}

// A procedure that takes texts: what it asks for and formats on the old
// base, and the typed values it binds on the new base.
struct TextProcCase {
  const char* what;
  std::unique_ptr<DBtable> (*bind)();
  unsigned long size;         // the values-clause size on the old base
  std::string text;           // the argument text on the old base, quotes doubled
  std::vector<Bound> values;  // the typed values on the new base
};

// On the new base, each procedure binds typed copies of its inputs, texts
// whole, which the object owns.
template <typename Cases>
void expectProceduresBindOnNewBase(const Cases& cases) {
  BaseScope base(1);
  for (const TextProcCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<DBtable> p = c.bind();
    EXPECT_EQ(boundValues(*p), c.values);
    EXPECT_TRUE(p->m_ownsInputs);
  }
}

// A family's batch copied by hand: its lines, which joined by line feeds
// must give the batch, and its size in bytes.
struct BatchCase {
  const char* what;
  const char* batch;
  std::vector<std::string> lines;
  size_t bytes;
};

// Each batch is its lines joined by line feeds, of its size.
template <size_t N>
void expectBatchesAreTheirLines(const BatchCase (&cases)[N]) {
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected;
    for (const std::string& line : c.lines) expected += (expected.empty() ? "" : "\n") + line;
    EXPECT_EQ(expected.size(), c.bytes);
    EXPECT_EQ(c.batch, expected);
  }
}

// Finds each of STEPS in BATCH, each after the one before; returns where the
// last one starts (std::string::npos after a failure).
template <size_t N>
size_t expectStepsInOrder(const std::string& batch, const char* const (&steps)[N]) {
  size_t at = 0;
  for (const char* step : steps) {
    const size_t found = batch.find(step, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << step;
    if (found == std::string::npos) return found;
    at = found;
  }
  return at;
}

}  // namespace mm::test
