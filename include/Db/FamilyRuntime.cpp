// The generic members of binding families (see FamilyRuntime.h).
#include "Db/FamilyRuntime.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "Db/KVDBDataType.h"
#include "platform/db/ColumnCodec.h"
#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/LogError.h"
#include "platform/text/SafeCopy.h"

namespace mm::db {
namespace {

// Column kinds come from the family's own declaration, so every letter has a
// codec (FamilyColumns.h and ColumnCodec.h list the same letters).
const ColumnCodec& codecOf(const ColumnBinding& column) { return *codecFor(column.letter); }

// Releases the registration lock however the registration ends.
class RegistrationLock {
 public:
  explicit RegistrationLock(KVDBRowBase& row) : m_row(row) { m_row.lock(); }
  ~RegistrationLock() { m_row.unLock(); }
  RegistrationLock(const RegistrationLock&) = delete;
  RegistrationLock& operator=(const RegistrationLock&) = delete;

 private:
  KVDBRowBase& m_row;
};

class CriticalSectionGuard {
 public:
  CriticalSectionGuard() { DBtable::DBCriticalSection.Lock(); }
  ~CriticalSectionGuard() { DBtable::DBCriticalSection.Unlock(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;
};

// Builds the class-wide members aside and moves them in at the end, so a
// failed registration leaves the class unregistered, not half filled.
void registerClass(const TableFamilyDesc& family, RowClassStatics& statics) {
  std::string schema = KVDBRowBase::fillForTime(family.texts().structSchema.c_str());
  KVDBForeignKeyMap foreignKeys;
  for (int k = 0; k < family.foreignKeyCount; ++k) {
    const ForeignKeyDesc& key = family.foreignKeys[k];
    // Keyed by referenced table: a later key to the same table replaces
    // an earlier one; the pairs of one key share its entry.
    auto& columns = foreignKeys[key.referencedTable];
    if (!key.sameKeyAsPrevious) columns.clear();
    columns[key.localColumn] = key.referencedColumn;
  }
  std::vector<std::string> columns;
  columns.reserve(family.columnCount);
  for (int k = 0; k < family.columnCount; ++k) columns.emplace_back(family.columns[k].name);
  std::string name = family.className;

  statics.name = std::move(name);
  statics.type = family.kind;
  statics.structSchema = std::move(schema);
  statics.foreignKeyMap = std::move(foreignKeys);
  statics.columnVec = std::move(columns);
  statics.initialized.store(true, std::memory_order_release);
}

// Joins the object's transaction, if it has one, under
// DBtable::DBCriticalSection.  A failed join is logged and leaves the object
// out of the transaction; construction goes on.
void joinTransaction(DBtable& table, const TableFamilyDesc& family) {
  CriticalSectionGuard guard;
  if (DBtran* tran = table.tran()) {
    try {
      tran->addObject(&table);
    } catch (...) {
      const std::string format =
          std::string(family.className) + " Constructor [0x%08x], caught an exception";
      // The address is cut to 32 bits on purpose: the line shows it as %08x.
      log_error(family.headerPath, family.headerLine, format.c_str(),
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&table)));
      // Not part of the transaction: the object must not reach back into
      // it later, nor outlive it holding its address.
      table.forgetTran();
    }
  }
}

// On the new base the object owns a row descriptor whose value objects hold
// the row last read, filled when a caller reads them; it is made when first
// looked at (RowDescriptorSlot.h).  The family's first binding makes it at
// once, so that the row-descriptor class's statics are set up by the first
// binding built, whether or not anyone looks at its descriptor.
void attachRowDescriptor(DBtable& table, const TableFamilyDesc& family, const FamilyTexts& texts) {
  if (DBtable::b_newDBBase != 1) return;
  table.m_rowDescriptor.setMaker(family.newRowDescriptor);
  if (!texts.rowClassSetUp.load(std::memory_order_acquire)) {
    table.m_rowDescriptor.get();
    texts.rowClassSetUp.store(true, std::memory_order_release);
  }
}

}  // namespace

void FamilyRuntime::describeRow(KVDBRowBase& row, const TableFamilyDesc& family,
                                RowClassStatics statics) {
  row.m_isDescriptor = true;
  row.m_columnValues.reserve(family.columnCount);
  for (int k = 0; k < family.columnCount; ++k) {
    std::unique_ptr<KVDBDataTypeBase> value(codecOf(family.columns[k]).newValue());
    KVDBDataTypeBase*& entry = row.m_columnMap[family.columns[k].name];
    entry = value.release();
    row.m_columnValues.push_back(entry);  // cannot throw: reserved
  }
  if (!statics.initialized.load(std::memory_order_acquire)) {
    RegistrationLock lock(row);
    if (!statics.initialized.load(std::memory_order_acquire)) registerClass(family, statics);
  }
  row.m_primaryKeyNames.assign(family.keys, family.keys + family.keyCount);
  row.m_serialColName = family.identity;
}

int FamilyRuntime::serialColNum(const KVDBRowBase& row, const std::vector<std::string>& names) {
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k] == row.m_serialColName) return static_cast<int>(k);
  }
  return -1;
}

std::string FamilyRuntime::primaryWhere(const KVDBRowBase& row) {
  std::string where;
  const std::size_t count = row.m_primaryKeyNames.size();
  for (std::size_t k = 0; k < count; ++k) {
    where += row.m_primaryKeyNames[k];
    where += " = ?";
    if (k + 1 < count) where += "AND ";
  }
  return where;
}

std::vector<KVDBDataTypeBase*> FamilyRuntime::primaryData(KVDBRowBase& row) {
  row.valuesRead();
  std::vector<KVDBDataTypeBase*> values;
  values.reserve(row.m_primaryKeyNames.size());
  for (const std::string& key : row.m_primaryKeyNames) values.push_back(row.m_columnMap[key]);
  return values;
}

const char* FamilyRuntime::columnName(const std::vector<std::string>& names, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return "";
  return names[static_cast<std::size_t>(index)].c_str();
}

void FamilyRuntime::constructTable(DBtable& table, const TableFamilyDesc& family, void* row,
                                   long long* indicators) {
  const FamilyTexts& texts = family.texts();
  table.m_objectKind = 1;
  table.m_columnList = texts.columnList.c_str();
  table.m_namesOnlyColumnList = table.m_columnList;  // the row struct's field names
  table.m_serialColumnName = family.identity;
  const int identity = identityColumnIndex(family);
  table.m_serialField =
      identity < 0 ? nullptr : static_cast<char*>(row) + family.columns[identity].offset;
  table.m_extraPtr = nullptr;
  table.m_description = texts.displayName.c_str();
  table.setOrderBy(texts.orderBy.c_str());
  bindColumns(table, family, row);
  table.setExtIndicatorArray(indicators);
  attachRowDescriptor(table, family, texts);
  joinTransaction(table, family);
}

void FamilyRuntime::constructCall(DBtable& table, const TableFamilyDesc& family, void* row,
                                  long long* indicators) {
  const FamilyTexts& texts = family.texts();
  table.m_objectKind = family.kind;
  table.m_columnList = texts.columnList.c_str();
  table.m_namesOnlyColumnList = table.m_columnList;  // the row struct's field names
  table.m_serialColumnName = nullptr;
  table.m_serialField = nullptr;
  table.m_description = texts.displayName.c_str();
  bindColumns(table, family, row);
  if (family.columnCount > 0) table.setExtIndicatorArray(indicators);
  attachRowDescriptor(table, family, texts);
  // Stamps are at most 20 characters (checked where the family is defined).
  if (family.kind == 2) strcpy_s(table.m_revision, sizeof table.m_revision, family.version);
  joinTransaction(table, family);
}

void FamilyRuntime::destroyTable(DBtable& table) {
  table.feedRowDescriptor(nullptr);
  table.m_rowDescriptor.reset();
}

void FamilyRuntime::bindColumns(DBtable& table, const TableFamilyDesc& family, void* row) {
  table.bindColumns(row, family.columns, static_cast<std::size_t>(family.columnCount), &family.texts().plan);
}

void FamilyRuntime::clearBinding(DBtable& table) { table.clearResult(); }

void FamilyRuntime::copyRow(void* to, const void* from, const TableFamilyDesc& family) {
  if (to == from) return;
  const ColumnPlan& plan = family.texts().plan;
  for (int k = 0; k < family.columnCount; ++k) {
    const ColumnBinding& column = family.columns[k];
    plan.codecs[static_cast<std::size_t>(k)]->copy(static_cast<char*>(to) + column.offset,
                                                   static_cast<const char*>(from) + column.offset, column.width);
  }
}

void FamilyRuntime::freeHeapTexts(void* row, const TableFamilyDesc& family) {
  const ColumnPlan& plan = family.texts().plan;
  for (std::size_t k : plan.heapTexts) {
    const ColumnBinding& column = family.columns[k];
    plan.codecs[k]->release(static_cast<char*>(row) + column.offset, column.width);
  }
}

}  // namespace mm::db
