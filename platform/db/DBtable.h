// DBtable: the data-access layer's part of every binding object (table,
// stored procedure, ad-hoc query), and the row readers getOneRow/getNextRow.
//
// A binding constructor sets the public members below, hands its row struct
// and column table to bindColumns (its dataBindClearFirstTime), and joins its
// DBtran under DBCriticalSection.  Reads and writes run on the calling
// thread's write connection to the main file, inside the thread's open
// transaction when there is one, else in autocommit; an object whose DBtran
// was never started opens that DBtran's savepoint in the thread's transaction
// at its first statement (DBtran.h).
//
//   kind 1 (table):     SELECT/INSERT/UPDATE over the object's name and column
//                       list, with the where clause, order-by and top.
//   kind 2 (procedure): the body registered under the object's name, with the
//                       typed inputs bound by BindInput on the new base, or the
//                       values given to CallDBsprintfWrapper on the old base.
//   kind 3 (query):     the body registered under the object's name, with the
//                       values given to CallDBsprintfWrapper.
//
// A read keeps its statement open as a cursor: each getNextRow steps it and
// fills the row struct straight from the column values; getOneRow stops at
// one row; the end of the rows, clearResult or the object's end gives the
// statement back.  Before a statement writes on the connection, open cursors
// are read ahead into memory, so a list walked while the caller writes stays
// as it was when the read began.
//
// Every read fills the row struct by column position (ColumnBinding.h).  On the
// new base the family's row descriptor holds the row last read too: its value
// objects are filled when a caller first reads them, and at each fetch after
// that (RowValueSource.h); values handed by setRowValues are filled at each
// fetch.  Result
// codes: 0 a row / success, 100 no (further) row, else an error code whose
// text getErrorStr gives (the object's name and the database's message).
//
// Ownership: the object owns its bound inputs once BindInput took them, and
// its row descriptor (RowDescriptorSlot.h).  It does not own the row struct
// or the column table.
// Thread-safety: an object is used by one thread at a time; DBCriticalSection
// and b_newDBBase are process-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Db/RowValueSource.h"
#include "platform/db/ColumnBinding.h"
#include "platform/db/ColumnPlan.h"
#include "platform/db/DbResult.h"
#include "platform/db/FmtArg.h"
#include "platform/db/RowDescriptorSlot.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/SqlValue.h"
#include "platform/db/StatementHint.h"
#include "platform/sys/FXCriticalSection.h"

class DBtran;
class KVDBRowBase;
class KVDBDataTypeBase;

namespace mm::db {
struct ColumnCodec;
struct ColumnValue;
}
namespace mm::db::detail {
class Cursor;
}
struct sqlite3_stmt;

// The connection object of a DBtable: where the layer writes each column's
// indicator (the byte length of the value, or -1 for NULL) on the new base.
class KVSimpleDBConnObject {
 public:
  void setExtIndicatorArray(void* indicators) { m_indicators = static_cast<int64_t*>(indicators); }
  int64_t* indicators() const { return m_indicators; }

 private:
  int64_t* m_indicators = nullptr;
};

class DBtable {
 public:
  // 1: new base (row descriptors, typed procedure inputs); 0: old base.
  static int b_newDBBase;
  // Held by binding constructors while they join their transaction.
  static FXCriticalSection DBCriticalSection;

  // NAME: the database object; TRAN: the transaction the object belongs to, or null.
  DBtable(const char* name, int unused, DBtran* tran);
  virtual ~DBtable();
  DBtable(const DBtable&) = delete;
  DBtable& operator=(const DBtable&) = delete;

  // Set by binding constructors.
  int m_objectKind = 1;                     // 1 table, 2 stored procedure, 3 ad-hoc query
  const char* m_columnList = "";            // column names joined by ", "
  // A column list known to hold names only (a binding family's own, built
  // from its declared columns): when m_columnList is this very text, a
  // SELECT takes it without reading it through again.
  const char* m_namesOnlyColumnList = nullptr;
  const char* m_serialColumnName = nullptr;  // identity column of a table ("" or null: none)
  void* m_serialField = nullptr;            // its field in the row struct
  void* m_extraPtr = nullptr;
  const char* m_description = nullptr;      // "Table X", "Procedure X", "Cursor X"
  RowDescriptorSlot m_rowDescriptor{*this};  // new base only: made when first looked at
  char m_revision[21] = {};                 // a procedure's revision stamp
  bool m_ownsInputs = false;                // bound inputs are freed by this object

  // The row struct ROW and its COUNT columns (the table must outlive the object),
  // with PLAN, the columns' plan when the caller keeps one (it must then
  // outlive the object too), else null.  Bound again with the same columns,
  // fetches fill ROW from then on: a list read fills each row of its list in
  // place.
  void bindColumns(void* row, const mm::db::ColumnBinding* columns, size_t count,
                   const mm::db::ColumnPlan* plan = nullptr);
  // New base: value objects in column order that each fetch also fills (null
  // state and value).  The objects stay the caller's.  Ends feedRowDescriptor.
  void setRowValues(std::vector<KVDBDataTypeBase*> values);
  // New base: DESCRIPTOR's values hold the row last read, filled when a caller
  // reads them (and at each fetch from then on).  The descriptor stays the
  // caller's; null ends it.  Either may be destroyed first: a descriptor that
  // ends first is forgotten (RowValueSource.h), and reads go on without it.
  void feedRowDescriptor(KVDBRowBase* descriptor);
  // Forgets a result still being read.
  void clearResult();

  void setOrderBy(const char* orderBy);
  // printf-form where clause; its arguments become bound parameters.
  // Returns 0, or kErrRefused (logged); a refused clause makes the next read fail.
  template <typename... A>
  int setWhere(const char* fmt, const A&... args) {
    const mm::db::FmtArg list[] = {mm::db::makeFmtArg(args)..., mm::db::FmtArg{}};
    return setWhereArgs(fmt, list, sizeof...(A));
  }
  void resetClauses();
  void setIsolationType(int type) { m_isolation = type; }
  // At most TOP rows (0: no limit).
  void setTop(int top) { m_top = top < 0 ? 0 : top; }

  // Hands INDICATORS (one int64 per column) to the connection object on the new base only.
  void setExtIndicatorArray(void* indicators);
  char* getTableName() { return m_name.data(); }
  // State bits; 4 while the object's transaction is open.
  int getState() const;
  KVSimpleDBConnObject* connObject() { return &m_conn; }

  // Typed inputs of a procedure, in order; the object owns them from here on.
  void ClearBoundInputs();
  void BindInput(KVDBDataTypeBase* value);
  size_t boundInputCount() const { return m_inputs.size(); }
  const std::vector<KVDBDataTypeBase*>& boundInputs() const { return m_inputs; }
  // Size hints of the argument or query text; the text is measured, never cut.
  void valuesClauseCheck(unsigned long size) { m_sizeHint = size; }
  void querySizeCheck(unsigned long size, bool) { m_sizeHint = size; }
  // The size last given to valuesClauseCheck or querySizeCheck.
  unsigned long sizeHint() const { return m_sizeHint; }
  // printf-formats a procedure's argument text or a query's batch: the text is
  // kept (formattedText), the arguments become the body's inputs.
  template <typename... A>
  int CallDBsprintfWrapper(const char* fmt, const A&... args) {
    const mm::db::FmtArg list[] = {mm::db::makeFmtArg(args)..., mm::db::FmtArg{}};
    return sprintfArgs(fmt, list, sizeof...(A));
  }
  const std::string& formattedText() const { return m_formatted; }

  // Inserts the row struct as one row (the identity column is left to the
  // database and its new value written back into the serial field).
  int rowInsert(bool unused = false);
  // UPDATE ... SET <setList> WHERE <where clause>; "no row changed" is kErrNoRowChanged.
  template <typename... A>
  int rowUpdate(const char* setList, const A&... args) {
    const mm::db::FmtArg list[] = {mm::db::makeFmtArg(args)..., mm::db::FmtArg{}};
    return updateArgs(setList, list, sizeof...(A));
  }
  // Number of rows matching the where clause.
  int getRowsInTable(int* count, bool unused = false);

  // A procedure read as one result: run it, read every row's first column as
  // one text, close it.
  virtual int openCursor();
  virtual int getXMLResult(std::string& xml);
  virtual int closeCursor();

  // The text of CODE: the last error's text when CODE is the last error.
  const char* getErrorStr(int code);

  DBtran* tran() const { return m_tran; }
  // Called by DBtran when it goes away before the object.
  void forgetTran() { m_tran = nullptr; }

  // Row readers (see getOneRow/getNextRow).
  int readOne();
  int readNext(int* state);

 private:
  int setWhereArgs(const char* fmt, const mm::db::FmtArg* args, size_t count);
  int sprintfArgs(const char* fmt, const mm::db::FmtArg* args, size_t count);
  int updateArgs(const char* setList, const mm::db::FmtArg* args, size_t count);
  // Keeps CODE and TEXT as the last error (getErrorStr) and logs them.
  // STATEMENT, when given, goes to the log line only: the kept text may
  // reach a requester, who learns nothing from our statements.
  int fail(int code, const std::string& text, const std::string& statement = "");
  // Opens the cursor on the object's rows (at most LIMIT of a table: 0 all).
  int run(size_t limit);
  int openTableSelect(size_t limit);
  // The SELECT buildSelect gave and where its statement was last leased.
  struct SelectToRun {
    const std::string* sql = nullptr;
    mm::db::detail::StatementHint* hint = nullptr;
  };
  // Gives the table's SELECT of at most LIMIT rows in TO_RUN, valid until the
  // next buildSelect of any object of the thread: over a family's own column
  // list, a SELECT the thread built for any object of the same shape; else
  // m_selectSql (built again only when what it is built from changed).
  int buildSelect(size_t limit, SelectToRun& toRun);
  // The cursor, made at the first read that walks one.
  mm::db::detail::Cursor& cursor();
  // A table's one-row read, stepped straight on its statement.
  int readOneFromTable();
  // Before any statement: a never-started transaction of the object opens its savepoint.
  int joinTran();
  std::vector<mm::db::SqlValue> bodyInputs() const;
  // Steps the cursor and fills the row struct (and the row values that are
  // filled at each fetch).
  int fetch();
  // ST: the statement on the row, or null for the cursor's row in memory.
  int fillRow(sqlite3_stmt* st);
  // Column C of the row from V through its codec: the field, the indicator,
  // and the value object (of the first VALUECOUNT, filled at each fetch) or,
  // with PUTOFF, what filling it later needs.
  void fillThroughCodec(size_t c, const mm::db::ColumnValue& v, size_t valueCount, bool putOff);
  // The row values from the row struct as the last fetch left it.
  void fillValuesFromRow();
  // The fed descriptor is read: its values catch up and follow every fetch.
  void valuesRead();
  // Forgets the fed descriptor and its values without touching them.
  void forgetDescriptor();
  // DESCRIPTOR, just made by m_rowDescriptor, is fed as if since construction
  // (its values behind by the rows read so far), unless the object was
  // handed other values or another descriptor in the meantime.
  void adoptRowDescriptor(KVDBRowBase* descriptor);
  friend class RowDescriptorSlot;

  class DescriptorFeed final : public mm::db::RowValueSource {
   public:
    explicit DescriptorFeed(DBtable& table) : m_table(table) {}
    void valuesRead() override { m_table.valuesRead(); }
    void released() override { m_table.forgetDescriptor(); }

   private:
    DBtable& m_table;
  };

  std::string m_name;
  DBtran* m_tran;
  KVSimpleDBConnObject m_conn;
  void* m_row = nullptr;
  const mm::db::ColumnBinding* m_columns = nullptr;
  size_t m_columnCount = 0;
  // The plan of m_columns (null while none are bound): a family's own, or
  // m_ownPlan, made when the columns were bound.
  const mm::db::ColumnPlan* m_plan = nullptr;
  std::unique_ptr<mm::db::ColumnPlan> m_ownPlan;
  // The indicator of each column of the row last read (its byte length, -1 for NULL).
  std::vector<int64_t> m_lengths;

  // Value objects of the row: filled at each fetch once m_valuesEveryFetch,
  // else (a fed descriptor nobody read yet) only when the descriptor is read.
  std::vector<KVDBDataTypeBase*> m_rowValues;
  KVDBRowBase* m_fedDescriptor = nullptr;
  DescriptorFeed m_feed{*this};
  bool m_valuesEveryFetch = false;
  bool m_valuesBehind = false;  // a row was read that m_rowValues do not hold yet
  // The descriptor m_rowDescriptor makes is fed: true until feedRowDescriptor
  // or setRowValues hands the object something else.
  bool m_feedMadeDescriptor = true;
  // For a value put off: the whole text of a column whose field holds it cut
  // (a fixed text longer than its field, a heap text with a NUL byte in it).
  // Both sized at the first value put off; a column past their end has no
  // whole text.
  std::vector<std::string> m_wholeTexts;
  std::vector<uint8_t> m_hasWholeText;

  std::string m_orderBy;
  mm::db::Fragment m_where;  // the where clause's translation
  int m_isolation = 0;
  int m_top = 0;
  // The SELECT last built over a column list that is not the family's own,
  // and what it was built from.
  std::string m_selectSql;
  std::string m_selectWhere;
  std::string m_selectOrderBy;
  const char* m_selectColumns = nullptr;
  size_t m_selectLimit = 0;
  // Where the SELECT and the INSERT were last leased (a keyed read or an
  // insert repeats one text).  buildSelect starts a new select hint with
  // each new text, so that hint's text is fixed.
  mm::db::detail::StatementHint m_selectHint{nullptr, 0, nullptr, true};
  mm::db::detail::StatementHint m_insertHint;

  std::vector<KVDBDataTypeBase*> m_inputs;
  std::vector<mm::db::SqlValue> m_captured;
  int m_inputsCode = mm::db::kOk;
  std::string m_formatted;
  unsigned long m_sizeHint = 0;

  std::unique_ptr<mm::db::detail::Cursor> m_cursor;  // null until cursor() first made it
  std::vector<std::string> m_xmlParts;  // the first column of each row, between openCursor and closeCursor
  bool m_xmlOpen = false;
  bool m_rerun = false;  // inputs or where clause changed since the statement last ran

  int m_lastCode = mm::db::kOk;
  std::string m_lastError;
  std::string m_codeText;
};

// Reads at most one row into the row struct: 0 a row, 100 none, else an error.
int getOneRow(DBtable* object, bool unused, int, int);
// Reads the next row: *STATE is 0 before the first call (the statement then
// runs, as it does again after new inputs or a new where clause) and counts
// the rows read since; 0 per row, 100 after the last, else an error.
int getNextRow(DBtable* object, int* state, int, int);
