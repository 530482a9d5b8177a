// The description of a binding family as the program sees it at run time:
// what the family's declaration list says, plus the texts derived from it
// (column list, struct schema, order-by, display name, table DDL).  One
// constant description per family is generated beside its members.
// tableFamilies() lists every table family (kind 1, include/Db/Tbl/);
// callFamilies() every stored-procedure (kind 2, include/Db/Proc/) and
// ad-hoc query family (kind 3, include/Db/Cursor/).  Procedure and query
// families have no key, identity or foreign key.
//
// Thread-safety: descriptions are immutable; the derived texts are built
// once, on first use, thread-safely.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/ColumnBinding.h"
#include "platform/db/ColumnPlan.h"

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
  const char* objectName;  // the object's name in the database
  const char* version;     // tables: version text; procedures: revision stamp; queries: ""
  const ColumnBinding* columns;
  int columnCount;
  const char* const* keys;  // key columns in key order
  int keyCount;
  const char* identity;  // identity column, "" when there is none
  const ForeignKeyDesc* foreignKeys;
  int foreignKeyCount;
  const char* headerPath;  // "include/Db/Tbl/X.h", "include/Db/Proc/object.h", "include/Db/Cursor/object.h"
  int headerLine;          // line of the family's declaration
  std::size_t rowSize;     // sizeof(X_t)
  bool hasSetValues;
  KVDBRowBase* (*newRowDescriptor)();
  const FamilyTexts& (*texts)();
  int kind;               // 1 table, 2 stored procedure, 3 ad-hoc query
  int inputCount;         // procedures and queries: positional inputs
  const char* inputText;  // procedures: old-base argument format; queries: the batch; tables: ""
};

// Texts and the column plan derived from a description, built once per family.
struct FamilyTexts {
  explicit FamilyTexts(const TableFamilyDesc& family);
  std::string columnList;    // "a, b, c"
  std::string structSchema;  // "i|s513|x|": as declared, x kept
  std::string orderBy;       // keys joined by ", ", else identity, else ""
  std::string displayName;   // "Table X", "Procedure X", "Cursor X"
  std::string ddl;           // tables: CREATE TABLE for SQLite; "" for other kinds
  ColumnPlan plan;           // the columns' codecs, shared by every object of the family
  // True once a binding of the family made its row descriptor, which set up
  // the row-descriptor class's statics (FamilyRuntime::constructTable).
  mutable std::atomic<bool> rowClassSetUp{false};
};

// Index of the identity column among the columns, or -1.
int identityColumnIndex(const TableFamilyDesc& family);

// Every table family declared under include/Db/Tbl/, by class name.
const std::vector<const TableFamilyDesc*>& tableFamilies();
// The family of class name NAME, or null.
const TableFamilyDesc* findTableFamily(const std::string& name);
// Every procedure and query family declared under include/Db/Proc/ and
// include/Db/Cursor/, by class name.
const std::vector<const TableFamilyDesc*>& callFamilies();

}  // namespace mm::db
