// The table-driven test over every table family declared under
// include/Db/Tbl/: each must have a hand-copied expected-values row
// (families/<X>.cpp) that its description, binding object and row
// descriptor match; its table must stand in a fresh database from the
// generated DDL; and a row must round-trip through it by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Db/KVDBRowBase.h"
#include "Db/TableFamilyDesc.h"
#include "support/TestDb.h"
#include "bindings/FamilyExpectation.h"
#include "bindings/RowValues.h"
#include "platform/db/DBtable.h"

namespace {

using mm::db::TableFamilyDesc;
using mm::test::FamilyExpectation;
using mm::test::RegisteredExpectation;

// Compares the declared families with the registered expectations in both directions, then runs
// the same checks with each family as a parameter. SetUp finds the expectation by class name, and
// the probe stored beside it creates bindings and gives access to their row buffer. Separate tests
// compare the description with the copied values, the binding and its descriptor with both, and
// the database with what was written through a binding. The tests that use the database declare a
// TestDb of their own before the first statement.
TEST(FamilyTable, EveryFamilyHasExactlyOneExpectedValuesRow) {
  const auto& expected = mm::test::familyExpectations();
  ASSERT_FALSE(mm::db::tableFamilies().empty());
  for (const TableFamilyDesc* family : mm::db::tableFamilies()) {
    EXPECT_EQ(expected.count(family->className), 1u)
        << "no tests/bindings/families/" << family->className << ".cpp for "
        << family->headerPath;
  }
  for (const auto& [name, row] : expected) {
    EXPECT_NE(mm::db::findTableFamily(name), nullptr)
        << "expected values for " << name << " but no family header declares it";
  }
}

// Fixture for one family per test instance. The accessors expected() and probe() dereference
// registered_, so they may be used only after SetUp has found an entry.
class FamilyTable : public ::testing::TestWithParam<const TableFamilyDesc*> {
 protected:
  void SetUp() override {
    const auto& all = mm::test::familyExpectations();
    auto found = all.find(family().className);
    // Must be a fatal assertion, since the next line would dereference the end iterator; a failure
    // here also keeps the test body from running.
    ASSERT_NE(found, all.end()) << "no expected values for " << family().className;
    registered_ = &found->second;
  }
  const TableFamilyDesc& family() const { return *GetParam(); }
  const FamilyExpectation& expected() const { return *registered_->expected; }
  const mm::test::FamilyProbe& probe() const { return registered_->probe; }

  const RegisteredExpectation* registered_ = nullptr;
};

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? separator : "") + parts[k];
  return out;
}

TEST_P(FamilyTable, DescriptionMatchesTheHandCopiedValues) {
  const TableFamilyDesc& f = family();
  const FamilyExpectation& e = expected();
  EXPECT_EQ(f.objectName, e.objectName);
  EXPECT_EQ(f.version, e.version);
  EXPECT_EQ(f.texts().structSchema, e.structSchema);
  EXPECT_EQ(f.texts().columnList, e.columnList);
  EXPECT_EQ(f.columnCount, e.columnCount);
  EXPECT_EQ(std::vector<std::string>(f.keys, f.keys + f.keyCount), e.keys);
  EXPECT_EQ(f.identity, e.identity);
  EXPECT_EQ(f.texts().orderBy, e.orderBy);
  EXPECT_EQ(f.texts().displayName, std::string("Table ") + f.className);
  EXPECT_EQ(f.hasSetValues, e.setValues);
  EXPECT_EQ(f.headerPath, std::string("include/Db/Tbl/") + f.className + ".h");

  EXPECT_EQ(probe().rowSize, e.rowSize);
  EXPECT_EQ(f.rowSize, e.rowSize);
  // Stops here on a family without columns, because the next lines index the first and last
  // column.
  ASSERT_GT(f.columnCount, 0);
  EXPECT_EQ(static_cast<long>(f.columns[0].offset), e.firstOffset);
  EXPECT_EQ(static_cast<long>(f.columns[f.columnCount - 1].offset), e.lastOffset);
  const int identity = mm::db::identityColumnIndex(f);
  EXPECT_EQ(identity < 0 ? -1L : static_cast<long>(f.columns[identity].offset), e.identityOffset);
}

TEST_P(FamilyTable, BindingObjectAndRowDescriptorFollowTheDescription) {
  const TableFamilyDesc& f = family();
  const FamilyExpectation& e = expected();
  std::unique_ptr<DBtable> binding = probe().newBinding(nullptr);
  EXPECT_EQ(binding->m_objectKind, 1);
  EXPECT_STREQ(binding->getTableName(), e.objectName.c_str());
  EXPECT_STREQ(binding->m_columnList, e.columnList.c_str());
  EXPECT_STREQ(binding->m_serialColumnName, e.identity.c_str());
  EXPECT_EQ(binding->m_description, "Table " + std::string(f.className));
  char* row = static_cast<char*>(probe().rowOf(*binding));
  // The serial field must point into this binding's own row: for MMDataPath, 20 bytes from its
  // start. Without an identity it must be null.
  EXPECT_EQ(binding->m_serialField, e.identityOffset < 0 ? nullptr : row + e.identityOffset);
  EXPECT_NE(binding->connObject()->indicators(), nullptr);

  ASSERT_NE(binding->m_rowDescriptor, nullptr);
  KVDBRowBase& descriptor = *binding->m_rowDescriptor;
  EXPECT_EQ(descriptor.getTableName(), f.className);
  EXPECT_EQ(descriptor.getHeaderType(), 1);
  // The descriptor holds the schema after fillForTime, so the copied text goes through the same
  // conversion before the comparison.
  EXPECT_EQ(descriptor.getStructDef(), KVDBRowBase::fillForTime(e.structSchema.c_str()));
  std::vector<std::string> names;
  for (int k = 0; k < e.columnCount; ++k) names.push_back(descriptor.getColumnName(k));
  EXPECT_EQ(joined(names, ", "), e.columnList);
  const auto identityAt = std::find(names.begin(), names.end(), e.identity);
  // The position in the column list, counted from 0: DataPathId in MMDataPath gives 5.
  EXPECT_EQ(descriptor.getSerialColNum(),
            e.identity.empty() ? -1 : static_cast<int>(identityAt - names.begin()));
  std::vector<std::string> conditions;
  for (const std::string& key : e.keys) conditions.push_back(key + " = ?");
  // The separator has no leading space, so two keys give jobId = ?AND domionId = ?, and the text
  // must match exactly.
  EXPECT_EQ(descriptor.getPrimaryWhere(), joined(conditions, "AND "));
  const std::vector<KVDBDataTypeBase*> keyValues = descriptor.getPrimaryData();
  EXPECT_EQ(keyValues.size(), e.keys.size());
  for (KVDBDataTypeBase* value : keyValues) EXPECT_NE(value, nullptr);
  KVDBForeignKeyMap foreignKeys;
  for (const auto& key : e.foreignKeys) {
    auto& columns = foreignKeys[key.referencedTable];
    // An unflagged entry starts the table's columns afresh, and a flagged one adds to them.
    // MMMedia's second entry for MMLibrary thus replaces the first, while JMJobInfo's second entry
    // for JMJobStats completes a two-column key.
    if (!key.sameKeyAsPrevious) columns.clear();
    columns[key.localColumn] = key.referencedColumn;
  }
  EXPECT_EQ(probe().foreignKeyMapOf(descriptor), foreignKeys);
}

TEST_P(FamilyTable, TableFromItsDdlRoundTripsRowsByKey) {
  const TableFamilyDesc& f = family();
  mm::test::TestDb db;
  // In SQLite's table_info, cid is the column's position, so the order of the created columns is
  // checked as well as their names.
  const auto columns = db.rows(std::string("SELECT name FROM pragma_table_info('") +
                               f.objectName + "') ORDER BY cid");
  std::vector<std::string> names;
  for (const auto& column : columns) names.push_back(mm::db::asText(column[0]));
  EXPECT_EQ(joined(names, ", "), expected().columnList);

  // Written in reverse key order, read back in the family's order.
  std::unique_ptr<DBtable> writer = probe().newBinding(nullptr);
  void* row = probe().rowOf(*writer);
  long long identities[3] = {-1, -1, -1};
  for (int seed : {2, 1}) {
    mm::test::fillRow(f, row, seed);
    const int code = writer->rowInsert();
    ASSERT_EQ(code, 0) << writer->getErrorStr(code);
    identities[seed] = mm::test::identityOf(f, row);
  }

  std::unique_ptr<DBtable> reader = probe().newBinding(nullptr);
  void* read = probe().rowOf(*reader);
  // Seeds give ascending key values; the identity (and a table without
  // key or identity) follows insertion.
  const bool byIdentity = f.keyCount == 0 || std::strcmp(f.keys[0], f.identity) == 0;
  const int firstSeed = byIdentity ? 2 : 1;
  int state = 0;
  // The expression 3 - firstSeed gives the other seed: 2 then 1 for identity order, 1 then 2 for
  // key order. The same state goes to each getNextRow call, so the reads continue one scan.
  for (int seed : {firstSeed, 3 - firstSeed}) {
    ASSERT_EQ(getNextRow(reader.get(), &state, -1, 0), 0);
    EXPECT_EQ(mm::test::rowDifference(f, read, seed, identities[seed]), "") << "seed " << seed;
  }
  // After two rows a third read must return 100 rather than 0, so an extra row would fail the
  // test.
  EXPECT_EQ(getNextRow(reader.get(), &state, -1, 0), 100);

  // A table with neither key nor identity has nothing to choose a row by.
  if (f.keyCount == 0 && mm::db::identityColumnIndex(f) < 0) return;
  for (int seed : {1, 2}) {
    std::unique_ptr<DBtable> byKey = probe().newBinding(nullptr);
    ASSERT_EQ(mm::test::whereRow(f, *byKey, seed, identities[seed]), 0);
    const int code = getOneRow(byKey.get(), false, -1, 0);
    ASSERT_EQ(code, 0) << byKey->getErrorStr(code);
    EXPECT_EQ(mm::test::rowDifference(f, probe().rowOf(*byKey), seed, identities[seed]), "")
        << "seed " << seed;
  }
}

// A row written with its key alone (a body or fixture that leaves the other
// columns out) holds 0 in every other integer column, so flag tests such as
// (x & 4) = 0 see it.
TEST_P(FamilyTable, RowWithOnlyItsKeyHoldsZeroInEveryIntegerColumn) {
  const TableFamilyDesc& f = family();
  mm::test::TestDb db;
  const std::string identity = f.identity;
  std::vector<std::string> names;
  std::vector<mm::db::SqlValue> values;
  for (int k = 0; k < f.keyCount; ++k) {
    // The database numbers the identity itself, so it is left out even when it is the key.
    if (identity == f.keys[k]) continue;
    const mm::db::ColumnBinding* column = std::find_if(
        f.columns, f.columns + f.columnCount,
        [&](const mm::db::ColumnBinding& c) { return std::strcmp(c.name, f.keys[k]) == 0; });
    ASSERT_NE(column, f.columns + f.columnCount) << f.keys[k];
    names.push_back(std::string("\"") + column->name + "\"");
    if (std::strchr("ibx", column->letter)) {
      values.emplace_back(int64_t{7});
    } else if (column->letter == 'f') {
      values.emplace_back(1.5);
    } else {
      values.emplace_back(std::string("2020-01-02 03:04:05"));
    }
  }
  std::string placeholders;
  // Numbered from 1 and separated by commas: two keys give ?1, ?2, matching the order in which
  // their values were added.
  for (std::size_t k = 1; k <= names.size(); ++k) placeholders += (k > 1 ? ", ?" : "?") + std::to_string(k);
  const std::string table = std::string("\"") + f.objectName + "\"";
  // With an identity as the sole key, or no key at all, there are no names to list, and SQL does
  // not accept an empty column list, so DEFAULT VALUES takes its place.
  db.exec(names.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                        : "INSERT INTO " + table + " (" + joined(names, ", ") + ") VALUES (" + placeholders + ")",
          values);
  for (int k = 0; k < f.columnCount; ++k) {
    const mm::db::ColumnBinding& column = f.columns[k];
    const bool isKey = std::find_if(f.keys, f.keys + f.keyCount, [&](const char* key) {
                         return std::strcmp(key, column.name) == 0;
                       }) != f.keys + f.keyCount;
    // Keys and the identity hold values of their own, not the default: a key written as 7 gives 7
    // & 4 = 4 and would fail the check.
    if (!std::strchr("ibx", column.letter) || isKey || identity == column.name) continue;
    // A null column would make the condition null and leave the row uncounted, so a count of 1
    // also shows that the column isn't null.
    EXPECT_EQ(db.count(f.objectName, std::string("(\"") + column.name + "\" & 4) = 0"), 1) << column.name;
  }
}

// Puts the class name into the test name, so a failure shows its family; googletest needs these
// names to be unique.
std::string familyName(const ::testing::TestParamInfo<const TableFamilyDesc*>& info) {
  return info.param->className;
}

INSTANTIATE_TEST_SUITE_P(Declared, FamilyTable, ::testing::ValuesIn(mm::db::tableFamilies()),
                         familyName);

}  // namespace
