// The description of a table binding family as the program sees it at run
// time: what the family's declaration list says, plus the texts derived
// from it (column list, struct schema, order-by, table DDL).  One constant
// description per family is generated beside its members; tableFamilies()
// lists every family declared under include/Db/Tbl/.
//
// Thread-safety: descriptions are immutable; the derived texts are built
// once, on first use, thread-safely.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/ColumnSpec.h"

class KVDBRowBase;

namespace mm::db {

struct ForeignKeyDesc {
  const char* localColumn;
  const char* referencedTable;
  const char* referencedColumn;
  bool sameKeyAsPrevious;  // a further column pair of the previous foreign key
};

struct FamilyTexts;

struct TableFamilyDesc {
  const char* className;   // X; also the row descriptor's table name
  const char* objectName;  // the table's name in the database
  const char* version;
  const ColumnSpec* columns;
  int columnCount;
  const char* const* keys;  // key columns in key order
  int keyCount;
  const char* identity;  // identity column, "" when there is none
  const ForeignKeyDesc* foreignKeys;
  int foreignKeyCount;
  const char* headerPath;  // "include/Db/Tbl/X.h"
  int headerLine;          // line of the family's declaration
  std::size_t rowSize;     // sizeof(X_t)
  bool hasSetValues;
  KVDBRowBase* (*newRowDescriptor)();
  const FamilyTexts& (*texts)();
};

// Texts derived from a description, built once per family.
struct FamilyTexts {
  explicit FamilyTexts(const TableFamilyDesc& family);
  std::string columnList;    // "a, b, c"
  std::string structSchema;  // "i|s513|x|": as declared, x kept
  std::string orderBy;       // keys joined by ", ", else identity, else ""
  std::string displayName;   // "Table X"
  std::string ddl;           // CREATE TABLE for SQLite
};

// Index of the identity column among the columns, or -1.
int identityColumnIndex(const TableFamilyDesc& family);

// Every table family declared under include/Db/Tbl/, by class name.
const std::vector<const TableFamilyDesc*>& tableFamilies();
// The family of class name NAME, or null.
const TableFamilyDesc* findTableFamily(const std::string& name);

}  // namespace mm::db
