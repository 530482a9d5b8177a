// The generic work behind every binding family's members: the generated
// one-line members of X_t, X_t2 and X call these with the family's
// description.  Only generated family sources and tests include this.
//
// Thread-safety: describeRow registers a row-descriptor class once per
// process under KVDBRowBase::s_semColumnVec; everything else works on
// objects owned by the calling thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Db/KVDBRowBase.h"
#include "Db/TableFamilyDesc.h"

class DBtable;

namespace mm::db {

// The class-wide members of one row-descriptor class.
struct RowClassStatics {
  std::string& name;
  int& type;
  std::string& structSchema;
  KVDBForeignKeyMap& foreignKeyMap;
  std::vector<std::string>& columnVec;
  std::atomic<bool>& initialized;
};

class FamilyRuntime {
 public:
  // Row descriptor construction: one null, not updated value object per
  // column; the class-wide members registered once; key and identity names.
  static void describeRow(KVDBRowBase& row, const TableFamilyDesc& family,
                          RowClassStatics statics);
  static int serialColNum(const KVDBRowBase& row, const std::vector<std::string>& names);
  static std::string primaryWhere(const KVDBRowBase& row);
  static std::vector<KVDBDataTypeBase*> primaryData(KVDBRowBase& row);
  // NAMES[INDEX], or "" when INDEX is out of range.
  static const char* columnName(const std::vector<std::string>& names, int index);

  // Binding object construction after the DBtable part and the row struct:
  // properties, order-by, column binding, indicators, row descriptor (new
  // base only), and joining the transaction under DBtable::DBCriticalSection.
  static void constructTable(DBtable& table, const TableFamilyDesc& family, void* row,
                             long long* indicators);
  // The same for a procedure (kind 2) or query (kind 3): no order-by, no
  // identity (null name and field), the indicators handed over only when
  // the family has columns, and a procedure's revision stamp copied in.
  static void constructCall(DBtable& table, const TableFamilyDesc& family, void* row,
                            long long* indicators);
  // Deletes the row descriptor, when there is one.
  static void destroyTable(DBtable& table);
  static void bindColumns(DBtable& table, const TableFamilyDesc& family, void* row);
  static void clearBinding(DBtable& table);

  // Row struct members: a copy with heap texts of its own, and the freeing
  // of heap texts.  TO and FROM are rows of FAMILY.
  static void copyRow(void* to, const void* from, const TableFamilyDesc& family);
  static void freeHeapTexts(void* row, const TableFamilyDesc& family);
};

}  // namespace mm::db
