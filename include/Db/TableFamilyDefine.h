// Defines every member of a table binding family from its declaration list:
// the column table, key and foreign-key lists and description, the row
// struct's copy and destructor, the row descriptor's statics and virtual
// operations, and the binding object's constructor and destructor.  Each
// family's generated source (cmake/layers/families.cmake) is the only
// includer:
//
//   #include "Db/Tbl/X.h"
//   #include "Db/TableFamilyDefine.h"
//   MM_DEFINE_TABLE_FAMILY(X)
//
// Compile-time checks reject a declaration with a repeated column name
// (compared without regard to case, as the database compares them), a key,
// identity or foreign-key column that is not a column (a foreign key's
// column compared without regard to case), more than one identity column,
// or a TABLE entry missing or repeated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "Db/FamilyRuntime.h"
#include "Db/TableFamilyDesc.h"

namespace mm::db {

// Turns one declaration list into a family's definitions by expanding it repeatedly, each time
// with a handler for the entry kind wanted and MM_TF_NONE for the rest. The name helpers run at
// compile time inside static_asserts, ahead of the tables built from the same entries. Those
// tables meet in the constant kFamily, and the generated members mostly forward to FamilyRuntime
// with it, so a family's own code holds data rather than logic. Row descriptor state lives in
// class statics shared by all descriptors of the family, while derived texts are built at the
// first call of texts().
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Compares two names with A to Z folded to lower case; other characters must match exactly. Both
// pointers are dereferenced at once, so neither may be null.
constexpr bool sameNameNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (lowerAscii(*a) != lowerAscii(*b)) return false;
  }
  // The loop stops at the end of the shorter name, so the names are equal only if both ended
  // together: "id" against "idx" stops with '\0' against 'x' and gives false.
  return *a == *b;
}

// Compares every pair of names once and stops at the first match. An empty list or a single name
// counts as unique. The work grows with the square of the column count, but it is spent by the
// compiler: 24 columns need at most 276 comparisons.
constexpr bool columnNamesUnique(std::initializer_list<const char*> names) {
  for (const char* const* a = names.begin(); a != names.end(); ++a) {
    // Starting after a keeps a name from being compared with itself, which would report every list
    // as repeated; earlier names have already been compared with this one.
    for (const char* const* b = a + 1; b != names.end(); ++b) {
      if (sameNameNoCase(*a, *b)) return false;
    }
  }
  return true;
}

// Linear search used by the foreign key checks. Folding case lets a key declared as dataArchGrpId
// match the column dataArchGrpID, where a look-up of the struct member would fail to compile. A
// count of 0 gives false.
constexpr bool namesAColumn(const char* const* names, std::size_t count, const char* name) {
  for (std::size_t k = 0; k < count; ++k) {
    if (sameNameNoCase(names[k], name)) return true;
  }
  return false;
}

}  // namespace mm::db

// Yields one quoted name with its trailing comma, so repeated entries form an initializer list.
// The variadic tail swallows the kind of a COL entry, which lets the same handler serve COL(id, i)
// and KEY(id); both give "id",.
#define MM_TF_NAME(name, ...) #name,
// Builds one ColumnBinding: name, type letter, byte offset in the row struct and width. The offset
// ties the column to the field of the same spelling, so Row must already name the family's struct
// where this expands. The kind is pasted as a type, so COL(GUID, sN<65>) reads letter and width
// from col::sN<65>.
#define MM_TF_COLUMN_SPEC(name, kind)                                   \
  {#name, ::mm::db::col::kind::letter, static_cast<uint32_t>(offsetof(Row, name)), \
   static_cast<uint32_t>(::mm::db::col::kind::width)},
// The size test holds for any real member; a wrong name stops the build because Row::name does not
// exist. This makes the check exact in case, which matters because tableDdl and
// identityColumnIndex compare the identity with column names exactly, and a name differing in case
// would not be recognized there.
#define MM_TF_IS_COLUMN(name)                                          \
  static_assert(sizeof(Row::name) > 0, "key or identity column " #name \
                                       " must be a column of the family");
// A foreign key's local column is registered as the database names it, which
// may differ from the column's declared name in case only.  A two-column
// foreign key gives its second (local, referenced) pair after the first.
#define MM_TF_FK_IS_COLUMN(local, table, column, ...)                                 \
  static_assert(::mm::db::namesAColumn(kColumnNames, std::size(kColumnNames), #local), \
                "foreign key column " #local " must be a column of the family");       \
  __VA_OPT__(MM_TF_FK_SECOND_IS_COLUMN(table, __VA_ARGS__))
// Checks the second pair's local column just as the first was checked. Only the local side is
// tested in either macro; the referenced table and column are carried as text, so a misspelling
// there still compiles.
#define MM_TF_FK_SECOND_IS_COLUMN(table, local, column)                               \
  static_assert(::mm::db::namesAColumn(kColumnNames, std::size(kColumnNames), #local), \
                "foreign key column " #local " must be a column of the family");
// Writes one entry per column pair, not per foreign key, so foreignKeyCount counts pairs: a
// two-column key adds two. The false flag starts a new key; FOREIGN_KEY(clientId, APP_client, id)
// becomes {"clientId", "APP_client", "id", false}.
#define MM_TF_FK_DESC(local, table, column, ...) \
  {#local, #table, #column, false}, __VA_OPT__(MM_TF_FK_SECOND_DESC(table, __VA_ARGS__))
// The true flag joins this pair to the entry just before it, so it has to stay directly behind its
// first pair. The table name is repeated because the declaration gives it once for both pairs.
#define MM_TF_FK_SECOND_DESC(table, local, column) {#local, #table, #column, true},
// Has no trailing comma because it follows an empty literal in kFamily: "" "id" joins to "id".
// Without an IDENTITY entry the empty literal remains, so the identity is never null and can be
// turned into a std::string directly.
#define MM_TF_IDENTITY_NAME(name) #name
// Gives the bare literal, with the comma supplied by kFamily. The check for exactly one TABLE
// entry protects this use: two entries would put two literals side by side, and the compiler would
// join them into one wrong object name.
#define MM_TF_OBJECT_NAME(object, version) object
// Picks the other half of the same TABLE entry; the binding's constructor copies it from kFamily
// into m_version.
#define MM_TF_VERSION(object, version) version
// Appended to a leading false in kFamily, so hasSetValues becomes false || true when SET_VALUES()
// is declared and stays false otherwise. Repeating the entry changes nothing.
#define MM_TF_OR_TRUE() || true

// The members of a family's row struct and row descriptor, the same for
// every kind; they read the family's description mm_family_X::kFamily and
// its statics() from the namespace that the kind's definition macro opens.
#define MM_DEFINE_ROW_CLASSES(X)                                                             \
  X##_t::X##_t(const X##_t& other) : X##_t() { *this = other; }                              \
  X##_t& X##_t::operator=(const X##_t& other) {                                              \
    ::mm::db::FamilyRuntime::copyRow(this, &other, mm_family_##X::kFamily);                  \
    return *this;                                                                            \
  }                                                                                          \
  X##_t::~X##_t() { ::mm::db::FamilyRuntime::freeHeapTexts(this, mm_family_##X::kFamily); }  \
                                                                                             \
  std::string X##_t2::m_name;                                                                \
  int X##_t2::m_type = 0;                                                                    \
  std::string X##_t2::structSchema;                                                          \
  KVDBForeignKeyMap X##_t2::m_foreignKeyMap;                                                 \
  std::vector<std::string> X##_t2::m_staticColumnVec;                                        \
  std::atomic<bool> X##_t2::s_isInitialized{false};                                          \
                                                                                             \
  X##_t2::X##_t2() {                                                                         \
    ::mm::db::FamilyRuntime::describeRow(*this, mm_family_##X::kFamily,                      \
                                         mm_family_##X::statics());                          \
  }                                                                                          \
  X##_t2::~X##_t2() = default;                                                               \
  int X##_t2::getSerialColNum() {                                                            \
    return ::mm::db::FamilyRuntime::serialColNum(*this, m_staticColumnVec);                  \
  }                                                                                          \
  std::string X##_t2::getTableName() { return m_name; }                                      \
  std::string X##_t2::getPrimaryWhere() {                                                    \
    return ::mm::db::FamilyRuntime::primaryWhere(*this);                                     \
  }                                                                                          \
  std::vector<KVDBDataTypeBase*> X##_t2::getPrimaryData() {                                  \
    return ::mm::db::FamilyRuntime::primaryData(*this);                                      \
  }                                                                                          \
  std::string X##_t2::getStructDef() { return structSchema; }                                \
  void X##_t2::setTableName(std::string name) { m_name = std::move(name); }                  \
  const char* X##_t2::getColumnName_t2(const int& index) const {                             \
    return ::mm::db::FamilyRuntime::columnName(m_staticColumnVec, index);                    \
  }                                                                                          \
  void X##_t2::pushColumnName(const char* name) { m_staticColumnVec.emplace_back(name); }    \
  int X##_t2::getHeaderType() { return m_type; }                                             \
  KVDBForeignKeyMap X##_t2::getForeignKeyMap() { return m_foreignKeyMap; }

// Inside namespace mm_family_X, after kFamily: the family's derived texts,
// built once, and the row descriptor class's statics.
#define MM_DEFINE_FAMILY_TEXTS_AND_STATICS(X)                                                \
  const ::mm::db::FamilyTexts& texts() {                                                     \
    static const ::mm::db::FamilyTexts built(kFamily);                                       \
    return built;                                                                            \
  }                                                                                          \
  ::mm::db::RowClassStatics statics() {                                                      \
    return {X##_t2::m_name,          X##_t2::m_type,           X##_t2::structSchema,         \
            X##_t2::m_foreignKeyMap, X##_t2::m_staticColumnVec, X##_t2::s_isInitialized};    \
  }

// The order inside matters: kColumnNames must precede the foreign key checks that search it, and
// texts() is declared before kFamily, which stores its address, but defined after it because its
// body reads kFamily. kKeys and kForeignKeys end in a null entry so that neither array is empty,
// and the counts subtract it: one key gives a size of 2 and a keyCount of 1. The handler arguments
// follow the order TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES; swapping two sends entries
// to the wrong handler. The destructor clears the binding before destroyTable runs.
#define MM_DEFINE_TABLE_FAMILY(X)                                                            \
  namespace mm_family_##X {                                                                  \
  using Row = X##_t;                                                                         \
  static_assert(X::kColumnCount > 0, "a table family has at least one column");              \
  static_assert(0 MM_TF_EXPAND(X, MM_TF_PLUS_ONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE,        \
                               MM_TF_NONE, MM_TF_NONE) == 1,                                 \
                "a family has exactly one TABLE entry");                                     \
  static_assert(0 MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_PLUS_ONE,        \
                               MM_TF_NONE, MM_TF_NONE) <= 1,                                 \
                "a table has at most one identity column");                                  \
  static_assert(::mm::db::columnNamesUnique({MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NAME,         \
                                                          MM_TF_NONE, MM_TF_NONE,            \
                                                          MM_TF_NONE, MM_TF_NONE)}),         \
                "repeated column name in the family " #X);                                   \
  constexpr const char* kColumnNames[] = {MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NAME, MM_TF_NONE,  \
                                                     MM_TF_NONE, MM_TF_NONE, MM_TF_NONE)};   \
  MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_IS_COLUMN, MM_TF_IS_COLUMN,                  \
               MM_TF_FK_IS_COLUMN, MM_TF_NONE)                                               \
                                                                                             \
  const ::mm::db::ColumnBinding kColumns[] = {MM_TF_EXPAND(                                     \
      X, MM_TF_NONE, MM_TF_COLUMN_SPEC, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE)};    \
  const char* const kKeys[] = {MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_NAME,           \
                                            MM_TF_NONE, MM_TF_NONE, MM_TF_NONE) nullptr};    \
  const ::mm::db::ForeignKeyDesc kForeignKeys[] = {                                          \
      MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_FK_DESC,         \
                   MM_TF_NONE){nullptr, nullptr, nullptr, false}};                                  \
  KVDBRowBase* newRowDescriptor() { return new X##_t2; }                                     \
  const ::mm::db::FamilyTexts& texts();                                                      \
  const ::mm::db::TableFamilyDesc kFamily = {                                                \
      #X,                                                                                    \
      MM_TF_EXPAND(X, MM_TF_OBJECT_NAME, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE,     \
                   MM_TF_NONE),                                                              \
      MM_TF_EXPAND(X, MM_TF_VERSION, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE,         \
                   MM_TF_NONE),                                                              \
      kColumns,                                                                              \
      X::kColumnCount,                                                                       \
      kKeys,                                                                                 \
      static_cast<int>(std::size(kKeys)) - 1,                                                \
      "" MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_IDENTITY_NAME,            \
                      MM_TF_NONE, MM_TF_NONE),                                               \
      kForeignKeys,                                                                          \
      static_cast<int>(std::size(kForeignKeys)) - 1,                                         \
      "include/Db/Tbl/" #X ".h",                                                             \
      X::kDeclaredAtLine,                                                                    \
      sizeof(X##_t),                                                                         \
      false MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE,      \
                         MM_TF_OR_TRUE),                                                     \
      &newRowDescriptor,                                                                     \
      &texts,                                                                                \
      1,                                                                                     \
      0,                                                                                     \
      "",                                                                                    \
  };                                                                                         \
  MM_DEFINE_FAMILY_TEXTS_AND_STATICS(X)                                                      \
  } /* namespace mm_family_##X */                                                            \
                                                                                             \
  MM_DEFINE_ROW_CLASSES(X)                                                                   \
                                                                                             \
  const ::mm::db::TableFamilyDesc& X::family() { return mm_family_##X::kFamily; }            \
  X::X(DBtran* tran)                                                                         \
      : DBtable(mm_family_##X::kFamily.objectName, 0, tran),                                 \
        m_version(mm_family_##X::kFamily.version) {                                          \
    ::mm::db::FamilyRuntime::constructTable(*this, mm_family_##X::kFamily, &m_row,           \
                                            m_indicators.data());                            \
  }                                                                                          \
  X::~X() {                                                                                  \
    dataBindClear();                                                                         \
    ::mm::db::FamilyRuntime::destroyTable(*this);                                            \
  }                                                                                          \
  void X::dataBindClearFirstTime() {                                                         \
    ::mm::db::FamilyRuntime::bindColumns(*this, mm_family_##X::kFamily, &m_row);             \
  }                                                                                          \
  void X::dataBindClear() { ::mm::db::FamilyRuntime::clearBinding(*this); }
