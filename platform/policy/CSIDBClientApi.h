// CSIDBClientApi: the client of the deduplication engines, which run on the
// media agents: each call on an engine is one request through
// platform/effects (family DedupEngine, operation the call's name, target the
// store id, arguments the settings and the time-out as name=value texts).
// The time-out is recorded, never waited for.  With no answer configured the
// engine is "not reachable" and the call fails (kNotReachable); an answer's
// non-zero code is the call's result.  The three calls that tell an engine
// of a store's pruning switch (InitializeByEngineId, ConnectByEngineId,
// ControlPruningAndDVStat) only inform (platform/effects/CallRoles.h): one
// the engine did not take returns 0, and notTaken() gives the code it
// would have returned, for the caller's log.
//
//   StopByEngineId(store)                stops the store's engines.
//   StopBySubStoreId(store, partition)   stops the engine of one partition
//                                        (argument "subStoreId=N").
//   IgnoreUnconnectableGroups(b), SetResiliencyMode(b)  settings of the
//                                        calls that follow (no request).
//   InitializeByEngineId(store)          prepares the client for the engine.
//   ConnectByEngineId(store, timeout)    connects; the store later calls use.
//   ControlPruningAndDVStat(op, value, timeout)  op 1 starts, 2 stops active
//     pruning on the connected store's engine; kNotConnected (no request)
//     before a connect succeeded.
//
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

class EvDebug;

class CSIDBClientApi {
 public:
  explicit CSIDBClientApi(EvDebug* log) : m_log(log) {}
  CSIDBClientApi(const CSIDBClientApi&) = delete;
  CSIDBClientApi& operator=(const CSIDBClientApi&) = delete;

  int StopByEngineId(unsigned int storeId);
  int StopBySubStoreId(unsigned int storeId, unsigned int subStoreId);
  void IgnoreUnconnectableGroups(bool ignore) { m_ignoreUnconnectable = ignore; }
  void SetResiliencyMode(bool resilient) { m_resiliency = resilient; }
  int InitializeByEngineId(unsigned int storeId);
  int ConnectByEngineId(unsigned int storeId, int timeout);
  int ControlPruningAndDVStat(int operation, int value, int timeout);

  // Why the last call failed, or what became of a call that only informs
  // and was not taken ("" after one that succeeded).
  const std::string& lastError() const { return m_lastError; }
  // For the last call, when it only informs and the engine did not take
  // it: the code it would have returned (kNotReachable when nothing
  // answered, else the engine's code); 0 otherwise.
  int notTaken() const { return m_notTaken; }

  static constexpr int kNotReachable = -1;
  static constexpr int kNotConnected = -2;

 private:
  int ask(const char* operation, unsigned int storeId, std::vector<std::string> arguments);

  EvDebug* m_log;
  bool m_ignoreUnconnectable = false;
  bool m_resiliency = false;
  bool m_connected = false;
  unsigned int m_storeId = 0;
  std::string m_lastError;
  int m_notTaken = 0;
};
