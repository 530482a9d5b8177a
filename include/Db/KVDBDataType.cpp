// The typed column values' operations and format texts.
#include "Db/KVDBDataType.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/log/LogSink.h"

// The address of each format array is a template argument of its numeric kind, so these must stay
// named objects; the sizes count the NUL ("%lld" needs 5).
const char KVDB_int_format[3] = "%d";
const char KVDB_float_format[3] = "%g";
const char KVDB___int64_format[5] = "%lld";

// Renders on every call without looking at isStrCurrent, so the result matches the held value even
// after setData, whereas getStr alone may return a stale text.
std::string KVDBDataTypeBase::toString(int) const {
  setString();
  return getStr();
}

void KVDBDataTypeBase::setInternalNull(bool null) {
  // Setting null on a value that is already null stops here, so bytes stored by setData while the
  // flag was still null are not cleared.
  if (null == m_isNull) return;
  m_strCurrent = false;
  m_isNull = null;
  if (null) clearMemoryOnNULL();
}

template <typename T, auto Format, int Code>
bool KVDBPrimitiveType<T, Format, Code>::setData(const char* source, int offset, int length, bool) {
  // The signs are tested first because a negative int would become huge as size_t. For a 4-byte
  // int, offset 2 with length 2 fits, but length 3 is refused.
  if (source == nullptr || offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > sizeof(T)) {
    return false;
  }
  std::memcpy(reinterpret_cast<char*>(&m_value) + offset, source, static_cast<size_t>(length));
  markStale();
  return true;
}

template <typename T, auto Format, int Code>
void KVDBPrimitiveType<T, Format, Code>::setString() const {
  char buffer[100];
  // %g keeps six significant digits, so 1234567 is rendered as 1.23457e+06.
  if constexpr (std::is_same_v<T, float>) {
    std::snprintf(buffer, sizeof buffer, *Format, static_cast<double>(m_value));
  } else {
    std::snprintf(buffer, sizeof buffer, *Format, m_value);
  }
  storeStr(buffer);
}

// Text: the bytes replace the held text from OFFSET on, growing it as needed;
// an offset past the end of the held text is refused.
template <>
bool KVDBCompositeType<std::string, kKVDBText>::setData(const char* source, int offset, int length, bool) {
  if (source == nullptr || offset < 0 || length < 0 || static_cast<size_t>(offset) > m_value.size()) return false;
  // Cutting at the offset drops the old tail: "abcdef" given "XY" at 2 becomes "abXY". An offset
  // equal to the size appends, so a text can be stored piece by piece.
  m_value.resize(static_cast<size_t>(offset));
  m_value.append(source, static_cast<size_t>(length));
  markStale();
  return true;
}

template <>
void KVDBCompositeType<std::string, kKVDBText>::setString() const {
  storeStr(m_value);
}

template <>
bool KVDBCompositeType<KVTIMESTAMP_STRUCT, kKVDBDateTime>::setData(const char* source, int offset, int length, bool) {
  if (source == nullptr || offset < 0 || length < 0 ||
      static_cast<size_t>(offset) + static_cast<size_t>(length) > sizeof(KVTIMESTAMP_STRUCT)) {
    return false;
  }
  std::memcpy(reinterpret_cast<char*>(&m_value) + offset, source, static_cast<size_t>(length));
  markStale();
  return true;
}

// Rendered as "YYYY-MM-DD HH:MM:SS.fff" (milliseconds of the fraction).
template <>
void KVDBCompositeType<KVTIMESTAMP_STRUCT, kKVDBDateTime>::setString() const {
  char buffer[100];
  // The division truncates rather than rounds: a fraction of 123999999 prints as 123.
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u.%03u", m_value.year, m_value.month, m_value.day,
                m_value.hour, m_value.minute, m_value.second, m_value.fraction / 1000000u);
  storeStr(buffer);
}

// The null test sits in the initializer because building a std::string from a null pointer is
// undefined.
KVDB_string::KVDB_string(const char* text) : KVDBCompositeType<std::string, kKVDBText>(std::string(text ? text : "")) {
  if (text == nullptr) mm::log::write(mm::log::Level::Error, "KVDB_string::KVDB_string", "null text taken as empty");
}

// The header declares these instantiations extern and the member bodies are only here, so a new
// kind needs its own line or it will not link.
template class KVDBPrimitiveType<int, &KVDB_int_format, kKVDBInt>;
template class KVDBPrimitiveType<float, &KVDB_float_format, kKVDBFloat>;
template class KVDBPrimitiveType<long long, &KVDB___int64_format, kKVDBInt64>;
template class KVDBCompositeType<std::string, kKVDBText>;
template class KVDBCompositeType<KVTIMESTAMP_STRUCT, kKVDBDateTime>;
