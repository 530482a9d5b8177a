// Tables keyed by several columns, or by columns that are not first: the
// key condition text and the key values come in key order, not column order;
// and the tables whose database name differs from their class name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Db/Tbl/APP_Domion.h"
#include "Db/Tbl/APP_Platform.h"
#include "Db/Tbl/App_BrinkDriveAssociation.h"
#include "Db/Tbl/App_DistributedStorage.h"
#include "Db/Tbl/MMEntityProp.h"
#include "Db/Tbl/MMResourceToJob.h"
#include "Db/Tbl/SimInstalledPackages.h"
#include "support/TestDb.h"
#include "platform/db/DBtable.h"

namespace {

using mm::test::DbTest;

// One table's expected key: its condition text and the column positions behind it.
struct KeyCase {
  const char* family;
  std::unique_ptr<DBtable> (*make)();
  const char* primaryWhere;
  std::vector<int> keyColumns;  // positions of the key columns, in key order
};

// Gives the constructors of unrelated classes one function type, so that the table below can hold
// them side by side.
template <typename X>
std::unique_ptr<DBtable> make() {
  return std::make_unique<X>(nullptr);
}

// The missing space before AND is part of the expected text. MMEntityProp shows the order at work:
// EntityType, propertyName, EntityId and DomionId sit at columns 1, 2, 0 and 9.
// App_DistributedStorage has no key, so both its condition and its list are empty.
const KeyCase kKeyCases[] = {
    {"MMEntityProp", &make<MMEntityProp>,
     "EntityType = ?AND propertyName = ?AND EntityId = ?AND DomionId = ?", {1, 2, 0, 9}},
    {"MMResourceToJob", &make<MMResourceToJob>, "RCID = ?", {9}},
    {"APP_Domion", &make<APP_Domion>, "id = ?", {0}},
    {"APP_Platform", &make<APP_Platform>, "clientId = ?AND platformType = ?", {0, 1}},
    {"SimInstalledPackages", &make<SimInstalledPackages>, "ClientId = ?AND simPackageID = ?",
     {1, 2}},
    {"App_BrinkDriveAssociation", &make<App_BrinkDriveAssociation>,
     "clientId = ?AND entityType = ?AND entityId = ?", {0, 1, 2}},
    {"App_DistributedStorage", &make<App_DistributedStorage>, "", {}},
};

// The vectors hold pointers, so the last comparison demands the very same column objects that
// getData returns, in key order, and not merely equal values.
TEST(CompositeKeyTables, KeyConditionAndKeyValuesFollowTheKeyOrder) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.family);
    std::unique_ptr<DBtable> binding = c.make();
    ASSERT_NE(binding->m_rowDescriptor, nullptr);
    KVDBRowBase& descriptor = *binding->m_rowDescriptor;
    EXPECT_EQ(descriptor.getPrimaryWhere(), c.primaryWhere);
    const std::vector<KVDBDataTypeBase*> columns = descriptor.getData();
    std::vector<KVDBDataTypeBase*> expected;
    // at() throws on a position beyond the table's columns, so a wrong entry in the cases fails
    // the test instead of reading past the end.
    for (int position : c.keyColumns) expected.push_back(columns.at(position));
    EXPECT_EQ(descriptor.getPrimaryData(), expected);
  }
}

// The binding answers with the database's spelling and the row descriptor with the class's, so the
// two names must not be used interchangeably.
TEST(CompositeKeyTables, InstalledPackagesTableIsNamedInLowerCaseOnlyInTheDatabase) {
  SimInstalledPackages binding(nullptr);
  EXPECT_STREQ(binding.getTableName(), "simInstalledPackages");
  ASSERT_NE(binding.m_rowDescriptor, nullptr);
  EXPECT_EQ(binding.m_rowDescriptor->getTableName(), "SimInstalledPackages");
  // Both foreign keys stay: they name different tables, spelled as given.
  const KVDBForeignKeyMap keys =
      static_cast<SimInstalledPackages_t2&>(*binding.m_rowDescriptor).getForeignKeyMap();
  EXPECT_EQ(keys, (KVDBForeignKeyMap{{"APP_client", {{"ClientId", "id"}}},
                                     {"simPackage", {{"simPackageID", "id"}}}}));
}

TEST_F(DbTest, EntityPropertyNameIsCutToItsWidthOnFetch) {
  // 1100 characters exceed the 1024 that the fetched field keeps, so 76 must be dropped.
  const std::string longName(1100, 'p');
  db.insert("MMEntityProp", {{"EntityId", int64_t{5}},
                             {"EntityType", int64_t{10}},
                             {"propertyName", longName},
                             {"DomionId", int64_t{2}}});
  MMEntityProp reader(nullptr);
  // The row is chosen by two other key columns, which keeps the long name out of the condition.
  ASSERT_EQ(reader.setWhere("EntityType = %d AND DomionId = %d", 10, 2), 0);
  ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
  // Building a std::string from the field relies on its terminator, so this also checks that the
  // cut text is still terminated.
  EXPECT_EQ(std::string(reader.getDataPtr()->propertyName), longName.substr(0, 1024));
  EXPECT_EQ(reader.getDataPtr()->EntityId, 5);
}

TEST_F(DbTest, InstalledPackageIsReadByClientAndPackage) {
  db.insert("simInstalledPackages",
            {{"ClientId", int64_t{7}}, {"simPackageID", int64_t{51}}, {"HighestSP", int64_t{32}}});
  // A second package of the same client, which the IN list must leave out: matching on ClientId
  // alone could return its HighestSP of 1 instead of 32.
  db.insert("simInstalledPackages",
            {{"ClientId", int64_t{7}}, {"simPackageID", int64_t{55}}, {"HighestSP", int64_t{1}}});
  SimInstalledPackages reader(nullptr);
  // 51 matches the first row, while 1301 matches none, so exactly one row qualifies.
  ASSERT_EQ(reader.setWhere("ClientId = %d AND simPackageID IN (%d,%d)", 7, 51, 1301), 0);
  ASSERT_EQ(getOneRow(&reader, false, -1, 0), 0);
  EXPECT_EQ(reader.getDataPtr()->HighestSP, 32);
  // The insert gave this column no value, and the fetch leaves its heap text as a null pointer,
  // not an empty string; readers must test for null.
  EXPECT_EQ(reader.getDataPtr()->AdditionalPatches, nullptr);
}

}  // namespace
