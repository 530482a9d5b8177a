// CSIDBClientApi: deduplication engine calls as recorded requests.
#include "platform/policy/CSIDBClientApi.h"

#include "platform/effects/Effects.h"
#include "platform/log/EvDebug.h"

namespace {

// Turns each engine call into one request and its answer into a return code and stored state. The
// calls on an engine go through ask(), which sets the texts and codes behind lastError() and
// notTaken() anew for each request. ConnectByEngineId keeps the store id that
// ControlPruningAndDVStat then uses, so a connect must succeed first.
std::string arg(const char* name, long long value) { return std::string(name) + "=" + std::to_string(value); }

}  // namespace

int CSIDBClientApi::ask(const char* operation, unsigned int storeId, std::vector<std::string> arguments) {
  // The two settings go in front of the call's own arguments, so each request carries their values
  // at that moment.
  arguments.insert(arguments.begin(), {arg("ignoreUnconnectableGroups", m_ignoreUnconnectable ? 1 : 0),
                                       arg("resiliencyMode", m_resiliency ? 1 : 0)});
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::DedupEngine, operation, std::to_string(storeId), ""}, arguments);
  int code = 0;
  m_notTaken = 0;
  if (answer.undelivered) {
    const mm::effects::Undelivered& lost = *answer.undelivered;
    // code stays 0 here: the caller gets 0 and learns of the loss through notTaken() and
    // lastError(), and the error log below is passed over.
    m_notTaken = lost.codeOr(kNotReachable);
    m_lastError = lost.describe();
  } else if (!answer.reached()) {
    code = kNotReachable;
    m_lastError = answer.detail.empty() ? mm::effects::kNotReachable : answer.detail;
  } else if (answer.code != 0) {
    code = answer.code;
    m_lastError = answer.output.empty() ? std::string("the engine refused ") + operation : answer.output;
  } else {
    m_lastError.clear();
  }
  if (code != 0 && m_log != nullptr) {
    m_log->Error("CSIDBClientApi", "%s of store [%u]: %s", operation, storeId, m_lastError.c_str());
  }
  return code;
}

int CSIDBClientApi::StopByEngineId(unsigned int storeId) { return ask("StopByEngineId", storeId, {}); }

int CSIDBClientApi::StopBySubStoreId(unsigned int storeId, unsigned int subStoreId) {
  return ask("StopBySubStoreId", storeId, {arg("subStoreId", subStoreId)});
}

int CSIDBClientApi::InitializeByEngineId(unsigned int storeId) { return ask("InitializeByEngineId", storeId, {}); }

int CSIDBClientApi::ConnectByEngineId(unsigned int storeId, int timeout) {
  const int code = ask("ConnectByEngineId", storeId, {arg("timeout", timeout)});
  // A connection the engine did not take is none, whatever the call returned.
  m_connected = code == 0 && m_notTaken == 0;
  // A failed connect also drops an earlier connection, so later pruning calls return kNotConnected
  // until one succeeds.
  m_storeId = m_connected ? storeId : 0;
  return code;
}

int CSIDBClientApi::ControlPruningAndDVStat(int operation, int value, int timeout) {
  if (!m_connected) {
    m_lastError = "not connected to an engine";
    return kNotConnected;
  }
  return ask("ControlPruningAndDVStat", m_storeId,
             {arg("operation", operation), arg("value", value), arg("timeout", timeout)});
}
