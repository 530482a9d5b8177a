// What the files of the media agent settings area share: the exported
// file-system agent functions, the reading of a request and the failure
// form of the App generic response, and the index directory moves that the
// settings request runs after its commit.
//
// Thread-safety: every function runs on the request's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/msg/MessageClasses.h"

// Makes sure the media agent's client CLIENTID has a file-system agent: 1
// when it has one afterwards (it had one, or one was made; the made agent
// is then deconfigured, DeconfigureAgent with DECONFIGUREVALUE passed as it
// is, a call that commits the agent and only informs: one that fails is
// logged), 0 when its operating system allows none, the creation failed, or
// the client's name or operating system could not be read before the
// deconfiguration.  Inside a request its writes join the request
// transaction: the caller answers 0 as a failure, so that what was made and
// not committed is undone.
int createFSAgentOnMA(uint64_t clientId, int deconfigureValue);
// Enters the agent type APPTYPE for CLIENTID on TRAN (a DBtran): 0;
// 0x230006f7 when the client already has an agent of the type; 0x23000672
// when the type's entry could not be written.
int insertAppTypeIntoAPPWEXNameTable(uint64_t clientId, uint64_t appType, void* tran);

namespace mm::mediaagentsettings {

// The texts of a message framework that does not start and of a request
// that does not read.
inline constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
inline constexpr unsigned long kMsgRequestNotRead = 0x23000452;
// The text of a failed index directory move.
inline constexpr unsigned long kMsgMoveFailed = 0x2300023f;

// Starts the message framework and reads REQUEST from TEXT: 0, or the text
// id of the failure (logged; UNREADABLE is the line of the reader's code).
unsigned long readRequest(mm::request::Responder& responder, VLMessageBase& request, const std::string& text,
                          const char* unreadable);

// STATUS (an App::GenericResp) becomes the failure -1 with the text of ID
// (with ARGS) in the request's locale, or the stop's once the request was
// stopped (Responder::failureWording).
template <class... A>
void failWith(App::GenericResp& status, mm::request::Responder& responder, unsigned long id, const A&... args) {
  status.setInt(1, -1);
  status.setText(2, EvMediaMgr::MyLocalText(responder.failureWording(responder.text(id, args...))));
}

// The audit parameter that names the media agent: the first of each record
// of the settings request.
inline constexpr int kParamMediaAgentName = 0x550000c3;

// The media agent whose index directories move, and what the moves add to
// the request's answer and audit record.
struct MoveTarget {
  int mediaAgentId = 0;
  std::string name;             // the media agent's stored name
  std::vector<int64_t>* jobIds;  // the answer's job ids, in the order the jobs were made
  // The request's audit record, opened by the media agent's name: a move
  // writes it before its job calls (which commit what the request wrote),
  // opens the next one, and adds its parameter once made.
  mm::request::AuditRecord* audit;
};

// The index cache move to WANTED: nothing when WANTED is the current
// location (compared exactly), else the running jobs stopped and a catalog
// migration job made (its id added, the move audited).  False, logged,
// when the move failed.  REQUIRES: no transaction of the request's own
// open above the request transaction.
bool moveIndexCache(mm::request::Responder& responder, const MoveTarget& target, const std::string& wanted);
// The index logs cache change to WANTEDENABLED at WANTEDPATH: the
// operation its table chooses, or nothing; the job's id and an audit
// parameter only when the location changes.  False, logged, when the move
// failed.  REQUIRES: as moveIndexCache.
bool changeLogsCache(mm::request::Responder& responder, const MoveTarget& target, bool wantedEnabled,
                     const std::string& wantedPath);

}  // namespace mm::mediaagentsettings
