// CTMEngine: commands to the media movement service, which moves media
// between sites and keeps the actions (HMAction) and their history
// (HMHistory).  Each call is one request to that service through
// platform/effects (family RemoteService, operation the call's name, target
// "MediaMovement", its arguments as name=value texts); nothing changes on
// this side, so HMAction and HMHistory are never written here.  With no
// answer configured the service is "not reachable": the call fails with
// that text.
//
//   RunActionCommand(bit, action, medium, container, tran)  command BIT on
//     action ACTION (for medium MEDIUM, 0 all; into CONTAINER, 0 none);
//     kErrActionCommand when the service did not take it.
//   RunHistoryCommand(bit, domain, action, history, tran)  command BIT on
//     ACTION's history entries, or the one entry HISTORY; kErrHistoryCommand.
//   UpdateMediaMovement(mode, tran)  asks the service to bring its actions up
//     to date.  The call only informs (platform/effects/CallRoles.h): 0,
//     whatever became of it (logged by platform/effects).
// TRAN is not used: the service does its own database work.
// Errors: MMS2BaseError (the media manager error code and the service's text).
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/mmdb/EngineBase.h"

class CTMEngine : public EngineBase {
 public:
  explicit CTMEngine(MMDebug& debug) : EngineBase(debug) {}

  int RunActionCommand(int commandBit, int actionId, int mediaId, int containerId, DBtran* tran);
  int RunHistoryCommand(int commandBit, int domainId, int actionId, int historyId, DBtran* tran);
  int UpdateMediaMovement(int mode, DBtran* tran);

  static constexpr const char* kService = "MediaMovement";

 private:
  int ask(const char* operation, const std::string& target, int errorCode, const std::vector<std::string>& arguments);
};
