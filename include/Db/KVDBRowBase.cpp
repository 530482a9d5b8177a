// KVDBRowBase: the members every row descriptor shares, and the
// process-wide registration lock.
#include "Db/KVDBRowBase.h"

#include "Db/KVDBDataType.h"
#include "Db/KVSimpleDBSem.h"
#include "Db/RowValueSource.h"

namespace {

// Built on first use so that a row descriptor constructed during another
// file's static initialisation still finds the lock.  Never destroyed:
// descriptors may be built while the process exits.
KVSimpleDBSem* columnVecSem() {
  static KVSimpleDBSem* sem = new KVSimpleDBSem(1);
  return sem;
}

}  // namespace

KVSimpleDBSem* KVDBRowBase::s_semColumnVec = columnVecSem();

KVDBRowBase::KVDBRowBase() : m_rowSem(new KVSimpleDBSem(1)) {}

KVDBRowBase::~KVDBRowBase() {
  setValueSource(nullptr);
  for (KVDBDataTypeBase* value : m_columnValues) delete value;
  delete m_rowSem;
  m_rowSem = nullptr;
}

void KVDBRowBase::lock() { columnVecSem()->wait(); }

void KVDBRowBase::unLock() { columnVecSem()->release(1); }

std::string KVDBRowBase::getColumnName(const int& index) {
  return std::string(getColumnName_t2(index));
}

std::vector<KVDBDataTypeBase*> KVDBRowBase::getData() {
  valuesRead();
  return m_columnValues;
}

void KVDBRowBase::setValueSource(mm::db::RowValueSource* source) {
  mm::db::RowValueSource* old = m_valueSource;
  m_valueSource = source;
  if (old != nullptr && old != source) old->released();
}

void KVDBRowBase::valuesRead() {
  if (m_valueSource) m_valueSource->valuesRead();
}

std::string KVDBRowBase::getStructDef() { return std::string(); }

int KVDBRowBase::getHeaderType() { return -1; }

int KVDBRowBase::searchForeignKey(std::string /*name*/) { return 0; }

KVDBRowBase& KVDBRowBase::operator=(KVDBRowBase& /*other*/) { return *this; }

std::string KVDBRowBase::fillForTime(const char* schema) {
  std::string copy(schema);
  for (char& c : copy) {
    if (c == 'x') c = 'b';
  }
  return copy;
}
