// The client of remote central servers: calls through platform/effects, and
// the domain properties in APP_DomionProp.
#include "platform/net/ODSYDMClientForRemoteCT.h"

#include <ctime>

#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"

// Turns each remote operation into one recorded request and reports its answer as true or false.
// The public methods differ only in operation name, target and arguments; they all go through
// call(), which judges the answer and hands back either output or a reason. setGrcDomionProp is
// the exception: it writes a row to the main database and returns an error code, where 0 means
// success. The user name given at construction travels with every remote request.
ODSYDMClientForRemoteCT::ODSYDMClientForRemoteCT(std::string user) : user_(std::move(user)) {}

bool ODSYDMClientForRemoteCT::call(const char* operation, const std::string& target,
                                   const std::vector<std::string>& arguments, std::string* output,
                                   std::string* error) {
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteServer, operation, target, user_}, arguments);
  // Both tests are needed: an answer that was never reached has no meaningful code. An answer with
  // code 0 and empty output still succeeds and sets the output to an empty string.
  if (answer.reached() && answer.code == 0) {
    if (output) *output = answer.output;
    return true;
  }
  // The reason is taken in order of preference: the detail when nothing was reached, then the
  // remote side's own output, and last a text built from the code, so code 5 without output ends
  // in "(5)".
  if (error) {
    *error = !answer.reached()      ? answer.detail
             : answer.output.empty() ? "the remote central server failed the call (" + std::to_string(answer.code) + ")"
                                     : answer.output;
  }
  return false;
}

bool ODSYDMClientForRemoteCT::getRemoteDomionTree(int domainId, std::string& document) {
  const std::string domain = std::to_string(domainId);
  // The domain id serves as both target and first argument. Passing null for the error means a
  // failed fetch tells its caller only false, with the document untouched.
  return call("getRemoteDomionTree", domain, {domain}, &document, nullptr);
}

bool ODSYDMClientForRemoteCT::getRemoteDomionQuestionXML(int domainId, const std::string& request,
                                                         std::string& document) {
  const std::string domain = std::to_string(domainId);
  return call("getRemoteDomionQuestionXML", domain, {domain, request}, &document, nullptr);
}

bool ODSYDMClientForRemoteCT::getRemoteDomionClients(int domainId, std::string& document, bool) {
  const std::string domain = std::to_string(domainId);
  return call("getRemoteDomionClients", domain, {domain}, &document, nullptr);
}

int ODSYDMClientForRemoteCT::setGrcDomionProp(int domainId, int property, int, int, int, const std::string& value,
                                              std::string& error, DBtran*) {
  // REPLACE removes a row that conflicts on a unique key before inserting, so storing a property
  // again needs no separate update. The last column gets the current time in whole seconds.
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT OR REPLACE INTO APP_DomionProp (domionId, propertyTypeId, value, modified) VALUES (?1, ?2, ?3, ?4)",
      {int64_t{domainId}, int64_t{property}, value, static_cast<int64_t>(std::time(nullptr))});
  if (!r.ok()) {
    error = r.error;
    return r.code;
  }
  return 0;
}

bool ODSYDMClientForRemoteCT::ShareMediaAgent(int clientId, const std::string& server, std::string* error,
                                              DBtran*) {
  return call("ShareMediaAgent", server, {std::to_string(clientId)}, nullptr, error);
}

bool ODSYDMClientForRemoteCT::ShareClient(int clientId, const std::string& server, std::string* error, DBtran*) {
  return call("ShareClient", server, {std::to_string(clientId)}, nullptr, error);
}

bool ODSYDMClientForRemoteCT::CheckConnectivity(std::string& error, const std::string& name) {
  // Success needs only code 0, so the answer's output is not asked for.
  return call("CheckConnectivity", name, {}, nullptr, &error);
}
