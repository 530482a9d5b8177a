// Declares the three classes of a table binding family from its one
// declaration list (see include/Db/FAMILIES.md for the form):
//
//   X_t   the row struct: one field per column, in column order, at natural
//         alignment, nothing else; fixed texts zeroed, heap texts null.
//         Copying copies each heap text into a buffer of its own.  Arrays
//         of it (the platform's row lists) take their memory through
//         Db/RowArrays.h.
//   X_t2  the row descriptor on KVDBRowBase, with its class-wide members.
//   X     the binding object on DBtable: owns one X_t and, on the new
//         database base, one X_t2.
//
// Only declarations come from here; the members are defined once, in the
// generated source of the family (include/Db/TableFamilyDefine.h).  The row
// struct and row descriptor macros serve procedure and query families too
// (include/Db/CallFamily.h).
//
// Thread-safety: a binding object and its row descriptor belong to the
// thread that built it.  Ownership: X owns its row struct and descriptor and
// is not copyable.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "Db/FamilyColumns.h"
#include "Db/KVDBRowBase.h"
#include "Db/RowArrays.h"
#include "platform/db/DBtable.h"

namespace mm::db {
struct TableFamilyDesc;
}

#define MM_TF_NONE(...)
#define MM_TF_FIELD(name, kind) ::mm::db::col::kind::field name{};
#define MM_TF_PLUS_ONE(...) +1
#define MM_TF_WORK(name, kind) +::mm::db::col::kind::work
#define MM_TF_SET_VALUES_DECL() \
  void setValues(Row* row) { m_row = *row; }

// Expands the family list MM_FAMILY_X with one macro per entry kind.
#define MM_TF_EXPAND(X, TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  MM_FAMILY_##X(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)

// The row struct and row descriptor of a family, shared by every kind.
// FIELDS is the family's column list expanded into field declarations.
#define MM_FAMILY_ROW_STRUCT(X, FIELDS)                                               \
  struct X##_t {                                                                      \
    FIELDS                                                                            \
    X##_t() = default;                                                                \
    X##_t(const X##_t& other);                                                        \
    X##_t& operator=(const X##_t& other);                                             \
    ~X##_t();                                                                         \
    /* Lists of rows (new X_t[n]) reuse their thread's memory (RowArrays.h). */       \
    static void* operator new[](std::size_t bytes) {                                  \
      return ::mm::db::rowArrayNew(bytes);                                            \
    }                                                                                 \
    static void operator delete[](void* p) noexcept { ::mm::db::rowArrayDelete(p); }  \
  };

#define MM_FAMILY_ROW_DESCRIPTOR(X)                                                   \
  class X##_t2 final : public KVDBRowBase {                                           \
   public:                                                                            \
    X##_t2();                                                                         \
    ~X##_t2() override;                                                               \
    int getSerialColNum() override;                                                   \
    std::string getTableName() override;                                              \
    std::string getPrimaryWhere() override;                                           \
    std::vector<KVDBDataTypeBase*> getPrimaryData() override;                         \
    std::string getStructDef() override;                                              \
    void setTableName(std::string name) override;                                     \
    const char* getColumnName_t2(const int& index) const override;                    \
    void pushColumnName(const char* name) override;                                   \
    int getHeaderType() override;                                                     \
    virtual KVDBForeignKeyMap getForeignKeyMap();                                     \
                                                                                      \
    /* Class-wide, filled once per process under s_semColumnVec; */                   \
    /* s_isInitialized is set last (release) and read with acquire. */                \
    static std::string m_name;                                                        \
    static int m_type;                                                                \
    static std::string structSchema;                                                  \
    static KVDBForeignKeyMap m_foreignKeyMap;                                         \
    static std::vector<std::string> m_staticColumnVec;                                \
    static std::atomic<bool> s_isInitialized;                                         \
  };

// The opening of every family's binding object: construction on a
// transaction, no copies, the row buffer.
#define MM_FAMILY_OBJECT_OPEN(X)                                                      \
  class X final : public DBtable {                                                    \
   public:                                                                            \
    using Row = X##_t;                                                                \
    /* TRAN may be null: the object then joins no transaction. */                     \
    explicit X(DBtran* tran);                                                         \
    ~X() override;                                                                    \
    X(const X&) = delete;                                                             \
    X& operator=(const X&) = delete;                                                  \
                                                                                      \
    /* The row buffer that every fetch fills (and every table write reads). */        \
    Row* getDataPtr() { return &m_row; }                                              \
    void dataBindClearFirstTime();

#define MM_TABLE_FAMILY(X)                                                            \
  MM_FAMILY_ROW_STRUCT(X, MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_FIELD, MM_TF_NONE,        \
                                       MM_TF_NONE, MM_TF_NONE, MM_TF_NONE))           \
  MM_FAMILY_ROW_DESCRIPTOR(X)                                                         \
                                                                                      \
  MM_FAMILY_OBJECT_OPEN(X)                                                            \
    void dataBindClear();                                                             \
    MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE,       \
                 MM_TF_SET_VALUES_DECL)                                               \
                                                                                      \
    /* The family's description: columns, keys, identity, foreign keys. */           \
    static const ::mm::db::TableFamilyDesc& family();                                 \
    static constexpr int kDeclaredAtLine = __LINE__;                                  \
    static constexpr int kColumnCount =                                               \
        0 MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_PLUS_ONE, MM_TF_NONE, MM_TF_NONE,         \
                       MM_TF_NONE, MM_TF_NONE);                                       \
                                                                                      \
   private:                                                                           \
    static constexpr int kWorkBytes =                                                 \
        0 MM_TF_EXPAND(X, MM_TF_NONE, MM_TF_WORK, MM_TF_NONE, MM_TF_NONE, MM_TF_NONE, \
                       MM_TF_NONE);                                                   \
    const char* m_version;                                                            \
    Row m_row;                                                                        \
    [[maybe_unused]] std::array<char, kWorkBytes> m_uWork{};                          \
    std::array<long long, kColumnCount> m_indicators{};                               \
  };
