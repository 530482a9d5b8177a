// The table-driven check over every procedure and query family declared under
// include/Db/Proc/ and include/Db/Cursor/ (the generated list, so a family
// added later is covered with no edit here): each has a registered body that
// prepares against the schema, takes the family's number of inputs and
// returns the family's columns in order; and every SQL body compiled in from
// db/sqlite/procedures/ and db/sqlite/queries/ belongs to a family.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Db/KVDBRowBase.h"
#include "Db/TableFamilyDesc.h"
#include "platform/db/BodyRegistry.h"
#include "platform/db/EmbeddedSql.h"
#include "procs/TestFamilies.h"
#include "support/TestDb.h"

namespace {

using mm::db::TableFamilyDesc;

std::vector<std::string> columnNames(const TableFamilyDesc& family) {
  std::vector<std::string> names;
  for (int k = 0; k < family.columnCount; ++k) names.emplace_back(family.columns[k].name);
  return names;
}

TEST(CallFamilies, TheGeneratedListHoldsEveryKindTwoAndThreeFamilyOnce) {
  std::set<std::string> objects;
  ASSERT_FALSE(mm::db::callFamilies().empty());
  for (const TableFamilyDesc* family : mm::db::callFamilies()) {
    EXPECT_TRUE(family->kind == 2 || family->kind == 3) << family->className;
    EXPECT_TRUE(objects.insert(family->objectName).second) << "declared twice: " << family->objectName;
  }
}

class CallFamilyBody : public ::testing::TestWithParam<const TableFamilyDesc*> {
 protected:
  const TableFamilyDesc& family() const { return *GetParam(); }
  mm::test::TestDb db;
};

TEST_P(CallFamilyBody, BodyPreparesTakesTheInputsAndGivesTheColumnsInOrder) {
  const TableFamilyDesc& f = family();
  mm::db::BodyShape shape;
  std::string error;
  ASSERT_EQ(mm::db::describeBody(f.objectName, shape, error), 0)
      << "no body, or a body that does not prepare, for " << f.objectName << ": " << error;
  if (shape.native) return;  // a native body says nothing before it runs
  EXPECT_EQ(shape.inputs, f.inputCount) << f.objectName;
  if (f.columnCount == 0) {
    // Read as one XML text: the body gives that one text.
    EXPECT_EQ(shape.columns.size(), 1u) << f.objectName;
  } else {
    EXPECT_EQ(shape.columns, columnNames(f)) << f.objectName;
  }
}

TEST_P(CallFamilyBody, DeclarationKeepsItsShape) {
  const TableFamilyDesc& f = family();
  const char* folder = f.kind == 2 ? "include/Db/Proc/" : "include/Db/Cursor/";
  EXPECT_EQ(f.headerPath, std::string(folder) + f.objectName + ".h");
  EXPECT_TRUE(std::filesystem::exists(std::string(MM_SOURCE_DIR) + "/" + f.headerPath)) << f.headerPath;
  // The class is the object name with its first letter in upper case.
  std::string className = f.objectName;
  className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  EXPECT_EQ(f.className, className);
  EXPECT_EQ(f.texts().displayName, std::string(f.kind == 2 ? "Procedure " : "Cursor ") + f.className);
  if (f.kind == 2) {
    EXPECT_GT(std::strlen(f.version), 0u);
    EXPECT_LE(std::strlen(f.version), 20u);
  } else {
    const std::string batch = f.inputText;
    EXPECT_EQ(batch.rfind("SET NOCOUNT ON \n", 0), 0u) << f.objectName;
    const std::string end = " \n\tSET NOCOUNT OFF";
    ASSERT_GE(batch.size(), end.size());
    EXPECT_EQ(batch.substr(batch.size() - end.size()), end) << f.objectName;
  }
  std::unique_ptr<KVDBRowBase> descriptor(f.newRowDescriptor());
  EXPECT_EQ(descriptor->getHeaderType(), f.kind);
  EXPECT_EQ(descriptor->getTableName(), f.className);
  EXPECT_EQ(descriptor->getStructDef(), KVDBRowBase::fillForTime(f.texts().structSchema.c_str()));
  EXPECT_EQ(descriptor->getSerialColNum(), -1);
  EXPECT_EQ(descriptor->getPrimaryWhere(), "");
  EXPECT_TRUE(descriptor->getPrimaryData().empty());
  EXPECT_EQ(descriptor->getData().size(), static_cast<size_t>(f.columnCount));
}

std::string familyName(const ::testing::TestParamInfo<const TableFamilyDesc*>& info) {
  return info.param->className;
}

INSTANTIATE_TEST_SUITE_P(Every, CallFamilyBody, ::testing::ValuesIn(mm::db::callFamilies()), familyName);

TEST(CallFamilies, EveryCompiledBodyBelongsToAFamilyOfItsKind) {
  std::set<std::string> procedures, queries;
  for (const TableFamilyDesc* family : mm::db::callFamilies()) {
    (family->kind == 2 ? procedures : queries).insert(family->objectName);
  }
  const auto procedureSql = mm::db::detail::procedureSql();
  for (size_t i = 0; i < procedureSql.count; ++i) {
    EXPECT_EQ(procedures.count(procedureSql.items[i].name), 1u)
        << "db/sqlite/procedures/" << procedureSql.items[i].name << ".sql has no procedure family";
  }
  const auto querySql = mm::db::detail::querySql();
  for (size_t i = 0; i < querySql.count; ++i) {
    EXPECT_EQ(queries.count(querySql.items[i].name), 1u)
        << "db/sqlite/queries/" << querySql.items[i].name << ".sql has no query family";
  }
}

// Native bodies too: every body in the registry, other than the ones these
// tests register for their own families, belongs to a family.
TEST(CallFamilies, EveryRegisteredBodyBelongsToAFamily) {
  std::set<std::string> objects;
  for (const TableFamilyDesc* family : mm::db::callFamilies()) objects.insert(family->objectName);
  const std::set<std::string> testBodies(std::begin(mm::test::kTestBodyNames), std::end(mm::test::kTestBodyNames));
  for (const std::string& name : mm::db::bodyNames()) {
    if (testBodies.count(name)) continue;
    EXPECT_EQ(objects.count(name), 1u) << "the body " << name << " has no procedure or query family";
  }
  for (const std::string& name : testBodies) EXPECT_EQ(objects.count(name), 0u) << name;
}

}  // namespace
