// MMConfigsDB: the media manager parameter store, the rows of the table
// MMConfigs read and written through its binding family.  A parameter is
// named; its name compares without regard to case.
//
// Results: 0 success; 100 (also kept as getDBError) when no parameter has the
// name; any other code is a database failure, logged and kept with its text.
// Ownership: a list from getConfigParamList is the caller's, freed with
// DeleteList.  Thread-safety: an object belongs to one thread at a time; each
// call runs on TRAN when given, else on the thread's open transaction when
// there is one.
#pragma once

#include "Db/Tbl/MMConfigs.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMS2BaseError.h"

class DBtran;

class MMConfigsDB : public MMS2BaseError {
 public:
  // DEBUG must outlive the object.
  explicit MMConfigsDB(MMDebug& debug) : m_debug(debug) {}
  MMConfigsDB(const MMConfigsDB&) = delete;
  MMConfigsDB& operator=(const MMConfigsDB&) = delete;

  // The value of the parameter NAME into VALUE; VALUE is left alone on failure.
  int getConfigParamValue(const char* name, int& value, DBtran* tran = nullptr);
  // The most partitions one media agent may host, the parameter
  // "MMCONFIG_VASTO_STORE_MAX_PATITIONS_ON_MA", into LIMIT: 0 also when the
  // parameter is not configured, LIMIT then keeping the caller's default.
  int getMaxNumberofPartitionsCanBeHostedOnaMA(int& limit, DBtran* tran = nullptr);
  // Stores VALUE in the parameter NAME, which must exist: an unknown name
  // gives 100 and adds no parameter.
  int setConfigParamToValue(const char* name, int value, DBtran* tran = nullptr);
  // The whole row of the parameter NAME into ROW; ROW is left alone on failure.
  int getValue(const char* name, MMConfigs_t& row, DBtran* tran = nullptr);
  // Every parameter in name order, as a new array in LIST with its length in
  // COUNT (LIST null and COUNT 0 when there is none, or on failure).
  int getConfigParamList(MMConfigs_t*& list, int& count, DBtran* tran = nullptr);
  // Frees a list from getConfigParamList and sets LIST to null.
  static void DeleteList(MMConfigs_t*& list);

 private:
  // Reads the row of NAME into BINDING's row buffer.
  int readRow(MMConfigs& binding, const char* name, const char* caller);
  // Keeps CODE (and, for a failure other than 100, logs it); returns CODE.
  int result(int code, MMConfigs& binding, const char* caller, const char* name);

  MMDebug& m_debug;
};
