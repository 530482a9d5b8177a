// KVDBRowBase: the abstract base of every row descriptor.  A row descriptor
// tells the data-access layer which columns a row of a bound table,
// procedure result or query result has, in which order, with which typed
// value object, which of them form the key and which one is the identity
// (serial) column.  The class-wide part of a descriptor (table name, kind,
// struct schema, column names, foreign keys) lives in static members of
// each derived class, registered once per process under s_semColumnVec.
//
// The value objects hold the row last read through the binding object that
// owns the descriptor: it fills them when a caller reads them (getData,
// getPrimaryData) and at each fetch after that (RowValueSource.h).
//
// Ownership: a row descriptor owns the value objects of its column list and
// deletes them when destroyed (the column map points at the same objects).
// It does not own its value source, which it tells when it is destroyed.
// Not copyable; operator= copies nothing.
// Thread-safety: an object is used by one thread at a time; lock() and
// unLock() act on the one process-wide semaphore s_semColumnVec.
#pragma once

#include <map>
#include <string>
#include <vector>

class KVDBDataTypeBase;
class KVSimpleDBSem;

namespace mm::db {
class FamilyRuntime;
class RowValueSource;
}

// Referenced table -> (local column -> referenced column).
using KVDBForeignKeyMap = std::map<std::string, std::map<std::string, std::string>>;

class KVDBRowBase {
 public:
  KVDBRowBase();
  KVDBRowBase(const KVDBRowBase&) = delete;

  // Takes and releases the process-wide registration lock s_semColumnVec.
  virtual void lock();
  virtual void unLock();
  virtual ~KVDBRowBase();

  // The name of column INDEX as a new text; "" when INDEX is out of range.
  virtual std::string getColumnName(const int& index);
  // The column value objects in column order (still owned by this object),
  // holding the row last read.
  virtual std::vector<KVDBDataTypeBase*> getData();
  // Position of the identity column among the column names, or -1.
  virtual int getSerialColNum() = 0;
  virtual std::string getTableName() = 0;
  // "k1 = ?AND k2 = ?" over the key columns in key order; "" without keys.
  virtual std::string getPrimaryWhere() = 0;
  // The key columns' value objects in key order (null for a key name that
  // is not a column).
  virtual std::vector<KVDBDataTypeBase*> getPrimaryData() = 0;
  // The struct schema ("i|s513|b|"); "" in the base.
  virtual std::string getStructDef();
  virtual void setTableName(std::string name) = 0;
  // Name of column INDEX; "" when INDEX is out of range.
  virtual const char* getColumnName_t2(const int& index) const = 0;
  // Appends NAME to the class-wide column names.  Takes no lock.
  virtual void pushColumnName(const char* name) = 0;
  // Kind of the bound object: 1 table, 2 stored procedure, 3 query; -1 in
  // the base.
  virtual int getHeaderType();
  // Always 0: no descriptor searches its foreign keys by name.
  virtual int searchForeignKey(std::string name);
  // Copies nothing and returns this object.
  virtual KVDBRowBase& operator=(KVDBRowBase& other);

  // SCHEMA with every time column letter 'x' turned into 'b'.
  // REQUIRES: schema is not null.
  static std::string fillForTime(const char* schema);

  // The process-wide registration lock (count 1), created with the layer.
  static KVSimpleDBSem* s_semColumnVec;

  // SOURCE fills the values before a caller reads them; null: nobody does
  // (the values are what their holder set).  The source replaced is told
  // (RowValueSource::released), as it is when the descriptor is destroyed.
  void setValueSource(mm::db::RowValueSource* source);

 protected:
  friend class mm::db::FamilyRuntime;

  bool m_isDescriptor = false;  // set by every derived descriptor; unread
  std::map<std::string, KVDBDataTypeBase*> m_columnMap;
  std::vector<KVDBDataTypeBase*> m_columnValues;
  std::string m_serialColName;
  std::vector<std::string> m_primaryKeyNames;
  KVSimpleDBSem* m_rowSem;       // this row's own semaphore; never waited on
  void* m_reserved[3] = {nullptr, nullptr, nullptr};

  // Lets the value source fill the values; every reader of them calls it first.
  void valuesRead();

 private:
  mm::db::RowValueSource* m_valueSource = nullptr;
};
