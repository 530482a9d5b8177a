// Defines every member of a stored-procedure or ad-hoc query family from its
// declaration list: the column table and description, the row struct and
// row descriptor members (shared with tables), the binding object's
// constructor and destructor, and setValues/setKVDBValues.  Each family's
// generated source (cmake/layers/callfamilies.cmake) is the only includer:
//
//   #include "Db/Proc/X.h"            or "Db/Cursor/X.h"
//   #include "Db/CallFamilyDefine.h"
//   MM_DEFINE_PROC_FAMILY(X)          or MM_DEFINE_QUERY_FAMILY(X)
//
// Compile-time checks reject a repeated column name (compared without regard
// to case), a missing or second PROC/QUERY entry and a revision stamp longer
// than 20 characters.
//
// Sizes handed to the layer before formatting: a procedure's argument text
// gets the length of its format plus 12 per int, 22 per long long and the
// length of each text; a query twice the same count over its batch.
#pragma once

#include <cstring>
#include <memory>

#include "Db/TableFamilyDefine.h"

// Picks the second argument of the PROC or QUERY entry. For a procedure that is the revision
// stamp, for a query the batch text. It must be a string literal, because the query macro joins it
// to its neighbours.
#define MM_CF_HEAD_TEXT(object, text) text
// Picks the object name, also a string literal: the description joins it between the folder and
// ".h" to form the header's path.
#define MM_CF_HEAD_OBJECT(object, text) object
// The comma comes first so that the list can follow the format argument directly. A family without
// inputs then leaves no stray comma.
#define MM_CF_ARG(name, kind) , name
// One more term of a size sum that the caller has begun. With a format of 5 characters and two int
// inputs the sum is 5 + 12 + 12 = 29. The conversions stay counted in the format's length, so the
// sum errs on the large side. A text input is measured here, before it is formatted, and so must
// not be null.
#define MM_CF_ROOM(name, kind) + ::mm::db::in::kind::room(name)
// Pastes the input's kind into the name of a macro that gives its conversion as a string literal.
// Each literal has to begin with the one-character separator, since kFormat skips exactly one
// character of the joined text.
#define MM_CF_FORMAT(name, kind) MM_CF_FORMAT_##kind
// Declares one local owner per input. If a later allocation or the binding throws, the values made
// so far are freed as the scope unwinds. The prefix keeps the local's name apart from the
// parameter it is built from.
#define MM_CF_NEW_VALUE(name, kind)                             \
  std::unique_ptr<::mm::db::in::kind::value> mm_value_##name(   \
      new ::mm::db::in::kind::value(name));
// Passes the raw pointer while the local owner still holds the value. MM_CF_PARAMS drops the
// leading comma.
#define MM_CF_VALUE_OF(name, kind) , mm_value_##name.get()
// Gives up the local ownership without deleting the value. It may run only after the binding:
// without it the values would be deleted when setValues returns, while still bound. The cast marks
// the unused result as intended.
#define MM_CF_HAND_OVER(name, kind) static_cast<void>(mm_value_##name.release());
// Expands to one statement per input in declaration order, and that order alone decides which
// input a value is bound to.
#define MM_CF_BIND(name, kind) BindInput(name);

// TEXT names kFormat or kBatch in mm_family_X, so the calling macro must define it before
// expanding this one. The head count is a sum of ones: no entry gives 0, two give 2, and both fail
// the check. The null entries keep the arrays from being empty, even for a family without columns,
// and are not part of the counts beside them. texts is declared early because kFamily takes its
// address. The constructor body runs once m_row and m_indicators exist, so their addresses can be
// handed on; the destructor body runs before they are destroyed.
#define MM_CF_DEFINE_COMMON(X, KIND, FOLDER, STAMP, TEXT)                                    \
  namespace mm_family_##X {                                                                  \
  using Row = X##_t;                                                                         \
  static_assert(0 MM_CF_EXPAND(X, MM_TF_PLUS_ONE, MM_TF_NONE, MM_TF_NONE) == 1,              \
                "a family has exactly one PROC or QUERY entry");                             \
  static_assert(::mm::db::columnNamesUnique(                                                 \
                    {MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NAME, MM_TF_NONE)}),                  \
                "repeated column name in the family " #X);                                   \
  const ::mm::db::ColumnBinding kColumns[] = {                                                  \
      MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_COLUMN_SPEC, MM_TF_NONE){nullptr, 0, 0, 0}};         \
  const char* const kNoKeys[] = {nullptr};                                                   \
  const ::mm::db::ForeignKeyDesc kNoForeignKeys[] = {{nullptr, nullptr, nullptr, false}};     \
  KVDBRowBase* newRowDescriptor() { return new X##_t2; }                                     \
  const ::mm::db::FamilyTexts& texts();                                                      \
  const ::mm::db::TableFamilyDesc kFamily = {                                                \
      #X,                                                                                    \
      MM_CF_EXPAND(X, MM_CF_HEAD_OBJECT, MM_TF_NONE, MM_TF_NONE),                            \
      STAMP,                                                                                 \
      kColumns,                                                                              \
      X::kColumnCount,                                                                       \
      kNoKeys,                                                                               \
      0,                                                                                     \
      "",                                                                                    \
      kNoForeignKeys,                                                                        \
      0,                                                                                     \
      FOLDER MM_CF_EXPAND(X, MM_CF_HEAD_OBJECT, MM_TF_NONE, MM_TF_NONE) ".h",                \
      X::kDeclaredAtLine,                                                                    \
      sizeof(X##_t),                                                                         \
      false,                                                                                 \
      &newRowDescriptor,                                                                     \
      &texts,                                                                                \
      KIND,                                                                                  \
      X::kInputCount,                                                                        \
      TEXT,                                                                                  \
  };                                                                                         \
  MM_DEFINE_FAMILY_TEXTS_AND_STATICS(X)                                                      \
  } /* namespace mm_family_##X */                                                            \
                                                                                             \
  MM_DEFINE_ROW_CLASSES(X)                                                                   \
                                                                                             \
  const ::mm::db::TableFamilyDesc& X::family() { return mm_family_##X::kFamily; }            \
  X::X(DBtran* tran) : DBtable(mm_family_##X::kFamily.objectName, 0, tran) {                 \
    ::mm::db::FamilyRuntime::constructCall(*this, mm_family_##X::kFamily, &m_row,            \
                                           m_indicators.data());                             \
  }                                                                                          \
  X::~X() { ::mm::db::FamilyRuntime::destroyTable(*this); }                                  \
  void X::dataBindClearFirstTime() {                                                         \
    ::mm::db::FamilyRuntime::bindColumns(*this, mm_family_##X::kFamily, &m_row);             \
  }

// Expanded only for families with inputs. On the new base the order matters: allocate all values,
// bind them, release the local owners, and only then mark the inputs as owned by this object. The
// early return keeps the argument text from being formatted as well. On the old base the size
// check must come before the formatting, which needs the room. setKVDBValues clears the earlier
// inputs first, so a second call replaces the values instead of adding to them.
#define MM_CF_DEFINE_PROC_INPUTS(X)                                                          \
  void X::setValues(MM_CF_PARAMS(X, MM_CF_PARAM)) {                                          \
    if (DBtable::b_newDBBase) {                                                              \
      MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_NEW_VALUE)                               \
      setKVDBValues(MM_CF_PARAMS(X, MM_CF_VALUE_OF));                                        \
      MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_HAND_OVER)                               \
      m_ownsInputs = true;                                                                   \
      return;                                                                                \
    }                                                                                        \
    valuesClauseCheck(std::strlen(mm_family_##X::kFormat)                                    \
                          MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_ROOM));              \
    CallDBsprintfWrapper(mm_family_##X::kFormat                                              \
                             MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_ARG));            \
  }                                                                                          \
  void X::setKVDBValues(MM_CF_PARAMS(X, MM_CF_VALUE_PARAM)) {                                \
    ClearBoundInputs();                                                                      \
    MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_BIND)                                      \
  }

// Has no branch on the base: the inputs go into the batch text on both. The conversions stand in
// the family's own batch, not in text built from the input kinds, so their number, order and types
// must match the declared inputs. sizeof counts the closing NUL, hence the - 1, and includes the
// SET NOCOUNT lines around the query. For a batch of 100 characters with one int and a text of 8
// characters, the size asked for is 2 * (100 + 12 + 8) = 240. The check comes first because the
// formatting relies on that room.
#define MM_CF_DEFINE_QUERY_INPUTS(X)                                                         \
  void X::setValues(MM_CF_PARAMS(X, MM_CF_PARAM)) {                                          \
    querySizeCheck(2 * (sizeof(mm_family_##X::kBatch) - 1                                    \
                        MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_ROOM)),                \
                   false);                                                                   \
    CallDBsprintfWrapper(mm_family_##X::kBatch                                               \
                             MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_ARG));            \
  }

// The old-base argument text: the inputs' conversions joined by ",".
#define MM_DEFINE_PROC_FAMILY(X)                                                             \
  namespace mm_family_##X {                                                                  \
  constexpr char kFormats[] = "" MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_FORMAT);      \
  constexpr const char* kFormat = X::kInputCount > 0 ? kFormats + 1 : kFormats;              \
  static_assert(sizeof(MM_CF_EXPAND(X, MM_CF_HEAD_TEXT, MM_TF_NONE, MM_TF_NONE)) <= 21,      \
                "a revision stamp has at most 20 characters");                               \
  }                                                                                          \
  MM_CF_DEFINE_COMMON(X, 2, "include/Db/Proc/",                                              \
                      MM_CF_EXPAND(X, MM_CF_HEAD_TEXT, MM_TF_NONE, MM_TF_NONE),              \
                      mm_family_##X::kFormat)                                                \
  MM_CF_WHEN_INPUTS(MM_CF_DEFINE_PROC_INPUTS, X)

// Every batch runs between "SET NOCOUNT ON \n" and " \n\tSET NOCOUNT OFF".
#define MM_DEFINE_QUERY_FAMILY(X)                                                            \
  namespace mm_family_##X {                                                                  \
  constexpr char kBatch[] = "SET NOCOUNT ON \n" MM_CF_EXPAND(X, MM_CF_HEAD_TEXT, MM_TF_NONE, \
                                                             MM_TF_NONE) " \n\tSET NOCOUNT OFF"; \
  }                                                                                          \
  MM_CF_DEFINE_COMMON(X, 3, "include/Db/Cursor/", "", mm_family_##X::kBatch)                 \
  MM_CF_WHEN_INPUTS(MM_CF_DEFINE_QUERY_INPUTS, X)
