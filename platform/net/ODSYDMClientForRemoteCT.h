// ODSYDMClientForRemoteCT: this central server's client of the remote central
// servers of its domains: fetches a domain's tree, question document or
// client list, shares a media agent or a client with a remote central
// server, checks that one can be reached, and keeps the documents it fetched
// as domain properties.
//
// No remote central server is reached from here: every call but the property
// store goes through platform/effects (family RemoteServer, the method's name
// as operation; the target is the domain id for a fetch, the server's name
// otherwise), where it is recorded and answered from configuration.  A call
// succeeds when its answer has code 0; with none configured it is "not
// reachable" and fails.  The answer of a fetch is the document, kept as text.
//
// Domain properties are rows of APP_DomionProp in the main file, written on
// the thread's open transaction when there is one.
//
// Thread-safety: one object per thread.  Not copyable.
#pragma once

#include <string>
#include <vector>

class DBtran;

class ODSYDMClientForRemoteCT {
 public:
  // USER: the name recorded with each call (the requesting user's).
  explicit ODSYDMClientForRemoteCT(std::string user = "");
  ODSYDMClientForRemoteCT(const ODSYDMClientForRemoteCT&) = delete;
  ODSYDMClientForRemoteCT& operator=(const ODSYDMClientForRemoteCT&) = delete;

  // Each true with the remote document in DOCUMENT; false (DOCUMENT
  // unchanged) when the remote central server did not answer with one.
  // The question fetch carries REQUEST.  The flag is not read.
  bool getRemoteDomionTree(int domainId, std::string& document);
  bool getRemoteDomionQuestionXML(int domainId, const std::string& request, std::string& document);
  bool getRemoteDomionClients(int domainId, std::string& document, bool);

  // Stores VALUE as property PROPERTY of domain DOMAINID, replacing the one
  // before.  0, or a database error code with its text in ERROR.  The three
  // numbers and the transaction are not read.
  int setGrcDomionProp(int domainId, int property, int, int, int, const std::string& value, std::string& error,
                       DBtran*);

  // Share the client CLIENTID (a media agent, or any client) with the remote
  // central server SERVER.  True when shared; else false with the remote
  // side's reason in *ERROR (when given).  The transaction is not read.
  bool ShareMediaAgent(int clientId, const std::string& server, std::string* error, DBtran*);
  bool ShareClient(int clientId, const std::string& server, std::string* error, DBtran*);

  // True when the remote central server NAME answered; else false with the
  // reason in ERROR.
  bool CheckConnectivity(std::string& error, const std::string& name);

 private:
  // One recorded call; true when answered with code 0 (OUTPUT set), else
  // false with the reason in *ERROR (when given).
  bool call(const char* operation, const std::string& target, const std::vector<std::string>& arguments,
            std::string* output, std::string* error);

  std::string user_;
};
