// Typed column values: the objects through which the data-access layer moves
// one column of one row, or one typed input of a stored procedure, between the
// database and the program.
//
// Kinds and type codes: 32-bit integer (1), float (2), 64-bit integer (4),
// date-time (5), text (6).  Every value is null or not, carries an updated
// status (0 not updated, 1 updated) and caches a text form that setString()
// rebuilds; any change of the null state or of the held bytes marks the text
// form stale.
//
// Ownership: a value is created with new and deleted through its virtual
// destructor by its owner (a row descriptor, or the DBtable it was bound to).
// Thread-safety: none; a value is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "Db/KVTimestamp.h"

enum UpdatedStatus : int32_t { NotUpdated = 0, Updated = 1 };

// The type codes that getDataType() answers.
inline constexpr int kKVDBInt = 1;
inline constexpr int kKVDBFloat = 2;
inline constexpr int kKVDBInt64 = 4;
inline constexpr int kKVDBDateTime = 5;
inline constexpr int kKVDBText = 6;

// The format texts of the numeric kinds (one printf conversion each).
extern const char KVDB_int_format[3];
extern const char KVDB_float_format[3];
extern const char KVDB___int64_format[5];

class KVDBDataTypeBase {
 public:
  KVDBDataTypeBase() = default;
  KVDBDataTypeBase(const KVDBDataTypeBase&) = delete;
  KVDBDataTypeBase& operator=(const KVDBDataTypeBase&) = delete;

  // Virtual operations, in slot order.
  // Stores LENGTH raw bytes from SOURCE at byte OFFSET of the held value and
  // marks the text form stale; the null flag and updated status are left.
  // Returns false (changing nothing) when the bytes would not fit.
  virtual bool setData(const char* source, int offset, int length, bool unused) = 0;
  virtual void clearMemoryOnNULL() {}
  // Renders the held value into the text form.
  virtual void setString() const = 0;
  virtual const std::string& getStr() const { return m_str; }
  virtual ~KVDBDataTypeBase() = default;
  virtual int getDataType() const = 0;
  // The text form after rendering it; the argument is not used.
  virtual std::string toString(int unused) const;

  // Changes the null flag; when it changes, the text form becomes stale and a
  // value becoming null releases what it holds (clearMemoryOnNULL).
  void setInternalNull(bool null);
  void setUpdated(UpdatedStatus status) { m_updated = status; }
  void setUpdated(int status) { m_updated = static_cast<UpdatedStatus>(status); }

  bool isNull() const { return m_isNull; }
  UpdatedStatus getUpdated() const { return m_updated; }
  bool isStrCurrent() const { return m_strCurrent; }

 protected:
  void markStale() { m_strCurrent = false; }
  void storeStr(const std::string& text) const {
    m_str = text;
    m_strCurrent = true;
  }

 private:
  bool m_isNull = true;
  UpdatedStatus m_updated = NotUpdated;
  bool m_flag = false;  // kept for the record layout; nothing reads it
  mutable std::string m_str;
  std::string m_str2;  // kept for the record layout; nothing reads it
  mutable bool m_strCurrent = false;
  void* m_reserved = nullptr;  // kept for the record layout; nothing reads it
};

// A numeric value: T is int, float or long long; FORMAT the address of the
// kind's format text; CODE its type code.
template <typename T, auto Format, int Code>
class KVDBPrimitiveType : public KVDBDataTypeBase {
 public:
  // A null value, not updated, holding 0.
  KVDBPrimitiveType() : m_value() {
    setInternalNull(true);
    setUpdated(NotUpdated);
  }
  // A non-null value, updated, holding VALUE.
  explicit KVDBPrimitiveType(T value) : m_value(value) {
    setInternalNull(false);
    setUpdated(Updated);
  }

  bool setData(const char* source, int offset, int length, bool) override;
  void setString() const override;
  int getDataType() const override { return Code; }
  static const char* getFormatString() { return *Format; }

  T value() const { return m_value; }

 private:
  T m_value;
};

// A composite value (a text, or a KVTIMESTAMP_STRUCT) with type code CODE.
template <typename T, int Code>
class KVDBCompositeType : public KVDBDataTypeBase {
 public:
  KVDBCompositeType() : m_value() {
    setInternalNull(true);
    setUpdated(NotUpdated);
  }
  // A non-null value, updated, holding a copy of VALUE.
  explicit KVDBCompositeType(const T& value) : m_value() {
    setInternalNull(false);
    setUpdated(Updated);
    m_value = value;
  }

  bool setData(const char* source, int offset, int length, bool) override;
  void setString() const override;
  int getDataType() const override { return Code; }

  const T& value() const { return m_value; }

 protected:
  T m_value;
};

class KVDB_string : public KVDBCompositeType<std::string, kKVDBText> {
 public:
  KVDB_string() = default;
  // A non-null value, updated, holding a copy of TEXT.
  // REQUIRES: text is not null (a null text is taken as "" and logged).
  explicit KVDB_string(const char* text);
  void clearMemoryOnNULL() override { m_value = ""; }
};

class KVDB_datetime : public KVDBCompositeType<KVTIMESTAMP_STRUCT, kKVDBDateTime> {
 public:
  KVDB_datetime() = default;
};

template <> bool KVDBCompositeType<std::string, kKVDBText>::setData(const char*, int, int, bool);
template <> void KVDBCompositeType<std::string, kKVDBText>::setString() const;
template <> bool KVDBCompositeType<KVTIMESTAMP_STRUCT, kKVDBDateTime>::setData(const char*, int, int, bool);
template <> void KVDBCompositeType<KVTIMESTAMP_STRUCT, kKVDBDateTime>::setString() const;

using KVDBInt = KVDBPrimitiveType<int, &KVDB_int_format, kKVDBInt>;
using KVDBFloat = KVDBPrimitiveType<float, &KVDB_float_format, kKVDBFloat>;
using KVDBInt64 = KVDBPrimitiveType<long long, &KVDB___int64_format, kKVDBInt64>;

extern template class KVDBPrimitiveType<int, &KVDB_int_format, kKVDBInt>;
extern template class KVDBPrimitiveType<float, &KVDB_float_format, kKVDBFloat>;
extern template class KVDBPrimitiveType<long long, &KVDB___int64_format, kKVDBInt64>;
extern template class KVDBCompositeType<std::string, kKVDBText>;
extern template class KVDBCompositeType<KVTIMESTAMP_STRUCT, kKVDBDateTime>;
