// Declares the three classes of a stored-procedure (kind 2) or ad-hoc query
// (kind 3) binding family from its one declaration list (see
// include/Db/FAMILIES.md for the form):
//
//   X_t   the row struct: one field per result column, as for a table.
//   X_t2  the row descriptor on KVDBRowBase (no key, identity or foreign key).
//   X     the binding object on DBtable, with setValues(inputs...) in input
//         order (and, for a procedure, setKVDBValues(values...)) when the
//         family has inputs.
//
// Members are defined once, in the family's generated source
// (include/Db/CallFamilyDefine.h).
//
// Thread-safety: a binding object and its row descriptor belong to the
// thread that built it.  Ownership: X owns its row struct and descriptor,
// and hands its typed inputs to its DBtable part; it is not copyable.
#pragma once

#include "Db/FamilyInputs.h"
#include "Db/TableFamily.h"

// Expands the family list MM_FAMILY_X with one macro per entry kind.
#define MM_CF_EXPAND(X, HEAD, COL, IN) MM_FAMILY_##X(HEAD, COL, IN)

#define MM_CF_PARAM(name, kind) , ::mm::db::in::kind::param name
#define MM_CF_VALUE_PARAM(name, kind) , ::mm::db::in::kind::value* name
#define MM_CF_MARK(...) x
// Drops the leading comma of a list built by the entries above.
#define MM_CF_REST_(first, ...) __VA_ARGS__
#define MM_CF_REST(...) MM_CF_REST_(__VA_ARGS__)
#define MM_CF_PARAMS(X, ENTRY) MM_CF_REST(MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, ENTRY))

// DECL(X) when the family declares at least one input, else nothing.
#define MM_CF_WHEN_INPUTS_(DECL, X, ...) __VA_OPT__(DECL(X))
#define MM_CF_WHEN_INPUTS_2(DECL, X, ...) MM_CF_WHEN_INPUTS_(DECL, X, __VA_ARGS__)
#define MM_CF_WHEN_INPUTS(DECL, X) \
  MM_CF_WHEN_INPUTS_2(DECL, X, MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_CF_MARK))

#define MM_CF_PROC_INPUT_DECLS(X)                                                    \
  /* New base: one typed value per input, bound in order through */                 \
  /* setKVDBValues, owned by the DBtable part; old base: the argument text. */      \
  /* REQUIRES: text inputs are not null. */                                         \
  void setValues(MM_CF_PARAMS(X, MM_CF_PARAM));                                      \
  /* Clears the bound inputs, then binds each value in order (takes them). */       \
  void setKVDBValues(MM_CF_PARAMS(X, MM_CF_VALUE_PARAM));

#define MM_CF_QUERY_INPUT_DECLS(X)                                                   \
  /* Formats the batch with every input, on both bases. */                          \
  /* REQUIRES: text inputs are not null. */                                         \
  void setValues(MM_CF_PARAMS(X, MM_CF_PARAM));

#define MM_CF_CLASS_HEAD(X)                                                          \
  MM_FAMILY_ROW_STRUCT(X, MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_FIELD, MM_TF_NONE))      \
  MM_FAMILY_ROW_DESCRIPTOR(X)                                                        \
                                                                                     \
  MM_FAMILY_OBJECT_OPEN(X)                                                           \
    static const ::mm::db::TableFamilyDesc& family();                                \
    static constexpr int kDeclaredAtLine = __LINE__;                                 \
    static constexpr int kColumnCount =                                              \
        0 MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_PLUS_ONE, MM_TF_NONE);                   \
    static constexpr int kInputCount =                                               \
        0 MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_NONE, MM_TF_PLUS_ONE);                   \
                                                                                     \
   private:                                                                          \
    static constexpr int kWorkBytes =                                                \
        0 MM_CF_EXPAND(X, MM_TF_NONE, MM_TF_WORK, MM_TF_NONE);                       \
                                                                                     \
   public:

// A procedure object holds its work area, then its row, then its indicators.
#define MM_PROC_FAMILY(X)                                                            \
  MM_CF_CLASS_HEAD(X)                                                                \
  MM_CF_WHEN_INPUTS(MM_CF_PROC_INPUT_DECLS, X)                                       \
                                                                                     \
   private:                                                                          \
    [[maybe_unused]] std::array<char, kWorkBytes> m_uWork{};                         \
    Row m_row;                                                                       \
    std::array<long long, kColumnCount> m_indicators{};                              \
  };

// A query object holds its row, then its work area, then its indicators.
#define MM_QUERY_FAMILY(X)                                                           \
  MM_CF_CLASS_HEAD(X)                                                                \
  MM_CF_WHEN_INPUTS(MM_CF_QUERY_INPUT_DECLS, X)                                      \
                                                                                     \
   private:                                                                          \
    Row m_row;                                                                       \
    [[maybe_unused]] std::array<char, kWorkBytes> m_uWork{};                         \
    std::array<long long, kColumnCount> m_indicators{};                              \
  };
