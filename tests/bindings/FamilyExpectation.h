// The hand-copied description of one table binding family, as each file
// under tests/bindings/families/ registers it, and the probe through which
// the family test reaches the family's own classes.
//
// Each expectation file includes its family's header and writes
//   MM_FAMILY_EXPECTATION(X) = { .objectName = ..., ... };
// Registration happens during static initialisation; the registry is read
// by tests only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Db/KVDBRowBase.h"
#include "platform/db/DBtable.h"

namespace mm::test {

struct ExpectedForeignKey {
  std::string referencedTable;
  std::string localColumn;
  std::string referencedColumn;
  bool sameKeyAsPrevious = false;  // the second column pair of a two-column key
};

struct FamilyExpectation {
  std::string objectName;
  std::string version;
  std::string structSchema;  // as the table's description writes it (x kept)
  std::string columnList;
  int columnCount = 0;
  std::vector<std::string> keys;
  std::string identity;  // "" without identity column
  std::vector<ExpectedForeignKey> foreignKeys;
  std::string orderBy;
  std::size_t rowSize = 0;
  long firstOffset = 0;
  long identityOffset = -1;
  long lastOffset = 0;
  bool setValues = false;
};

// What the test needs of the family's classes themselves.
struct FamilyProbe {
  std::unique_ptr<DBtable> (*newBinding)(DBtran* tran);
  void* (*rowOf)(DBtable& binding);
  KVDBForeignKeyMap (*foreignKeyMapOf)(KVDBRowBase& descriptor);
  std::size_t rowSize;
};

struct RegisteredExpectation {
  const FamilyExpectation* expected;
  FamilyProbe probe;
};

bool addFamilyExpectation(const char* className, const FamilyExpectation* expected,
                          FamilyProbe probe);
const std::map<std::string, RegisteredExpectation>& familyExpectations();

}  // namespace mm::test

#define MM_FAMILY_EXPECTATION(X)                                                           \
  extern const ::mm::test::FamilyExpectation kFamilyExpectation_##X;                       \
  [[maybe_unused]] static const bool kFamilyExpectationAdded_##X =                         \
      ::mm::test::addFamilyExpectation(                                                    \
          #X, &kFamilyExpectation_##X,                                                     \
          {[](DBtran* tran) -> std::unique_ptr<DBtable> { return std::make_unique<X>(tran); }, \
           [](DBtable& binding) -> void* { return static_cast<X&>(binding).getDataPtr(); }, \
           [](KVDBRowBase& row) { return static_cast<X##_t2&>(row).getForeignKeyMap(); },   \
           sizeof(X##_t)});                                                                \
  const ::mm::test::FamilyExpectation kFamilyExpectation_##X
