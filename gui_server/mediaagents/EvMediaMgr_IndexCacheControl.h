// What the files of the index cache control request share (this header is
// theirs alone): the element types, the values the walk keeps, and the
// request object whose members the walk and the profile operations are.
//
//   EvMediaMgr_IndexCacheControl.cpp           registrations, the index cache properties reply,
//                                              the request's guard, walk and element actions
//   EvMediaMgr_IndexCacheControl_profiles.cpp  creation, removal and renaming of profiles
//   EvMediaMgr_IndexCacheControl_bridges.cpp   the XML requests turned into binary control requests
//
// A value element changes the current index cache at once (when one is
// named) and keeps its value; an operation element runs its profile
// operation on the values kept before it.  The first failure answers one
// operation reply and ends the request; a walk without one ends with the
// success reply of the last operation code.
//
// Ownership: a Request lives on the handler's stack for one call.
// Thread-safety: belongs to the host thread serving the request.
#pragma once

#include <memory>
#include <string>

#include "Db/Tbl/IdxAccessPath.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/log/EvEvent.h"
#include "platform/mm/KVMMIdxInfo.h"
#include "platform/mm/MMIndexCacheRecords.h"

namespace mm::indexcachecontrol {

inline constexpr char kTag[] = "EvMediaMgr::onMsgIndexCacheControl";

enum Element : unsigned int {
  kOperation = 4001,
  kRetentionDays = 8359,
  kCleanupPercent = 8360,
  kIndexCache = 9097,          // {32-bit index cache id; name}
  kEnabled = 9104,
  kAccessPathEnabled = 9107,   // {32-bit access path id; 32-bit switch}
  kFreeSpaceThreshold = 9156,
  kFreeSpaceWarning = 9161,
  kIgnored = 9427,
  kMediaAgent = 9430,          // {32-bit media agent client id; name}
};

enum Operation : unsigned int {
  kCreateServerProfile = 155,
  kRemoveServerProfile = 157,
  kRenameServerProfile = 158,
  kCreateShareProfile = 159,
  kRenameShareProfile = 160,
  kRemoveShareProfile = 161,
};

// The operation id of the failures of the value elements, and of the
// profile operations' database failures.
inline constexpr unsigned long kValueOperationId = 9104;

// How a step ends: the walk goes on, or the request is over (answered).
enum class Step { Next, End };

// What the walk keeps.
struct Kept {
  int cacheId = 0;              // the current index cache (0: none)
  MMIndexCacheInfo cache;       // as read for it
  int profileId = 0;            // the id of the last 9097
  std::string profileName;      // the name of the last 9097
  int mediaAgentId = 0;         // 9430
  std::string mediaAgentName;
  int retentionDays = 0;        // 8359
  int cleanupPercent = 0;       // 8360
  int freeSpaceThreshold = 0;   // 9156, MB
  int freeSpaceWarning = 0;     // 9161, MB
  unsigned int operationCode = 0;
};

class Request {
 public:
  Request(EvMediaMgr& mgr, MessageInfo* info);
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Checks the session and the right, walks the request and answers it;
  // the handler's result.
  bool run();

 private:
  // ---- The walk (EvMediaMgr_IndexCacheControl.cpp) ----
  Step element(unsigned int type, const mm::request::ElementView& element);
  Step indexCacheElement(const mm::request::ElementView& element);
  Step enabledElement(int value);
  Step cacheSetting(unsigned int type, int value);
  Step retentionDaysElement(int value);

  // ---- Profile operations (_profiles.cpp) ----
  Step operation();
  Step create();
  Step serverProfileChecks(int& releaseId, std::string& clientName);
  // The running-jobs check of a media agent of the new index configuration:
  // Next, or End answered.  FORCEDLOG: the line of a forced overwrite.
  Step jobsCheck(int releaseId, const char* forcedLog);
  Step remove();
  // The names of the clients of LIST's access paths as the refusal texts
  // show them: each after SEPARATOR (not before the first unless
  // LEADING), "..." for each name past the texts' length.
  std::string mediaAgentNames(const IdxAccessPath_t* list, int count, const char* separator, bool leading);
  Step rename();

  // ---- Answers ----
  // A failure reply of OPERATIONID with TEXT; the request is over.
  Step fail(unsigned long operationId, const std::string& text);
  // The text of MESSAGEID as the request's event writes it (1,025 bytes),
  // with ARGUMENT as its one text argument when given.
  std::string messageText(unsigned long messageId, const std::string* argument = nullptr);
  // The catalogue text of MESSAGEID in the reply's locale (1,024 bytes).
  std::string lookedUp(unsigned long messageId);
  // Raises the information event MESSAGEID with the texts ARGS.
  void infoEvent(int messageId, const std::string& first, const std::string* second = nullptr);

  EvMediaMgr& m_mgr;
  MessageInfo* m_info;
  mm::request::Responder m_responder;
  EvEvent m_event;
  // The index cache object of the whole request: 8359 compares with the
  // retention days it kept from the index cache read last.
  KVMMIdxInfo m_index;
  Kept m_kept;
  bool m_result = false;
};

// ---- The XML bridges (_bridges.cpp) ----

// What a bridge makes of an XML request: nothing (an operation name it does
// not know), a refusal to answer, or the binary request to hand on.  The
// request's body, which may hold sealed credentials, is wiped when the
// value goes.
struct ForwardedRequest {
  enum class Kind { Ignored, Refused, Forward };
  Kind kind = Kind::Ignored;
  unsigned int operationCode = 0;
  std::string refusal;                  // Refused: the reply text, in the caller's locale
  std::unique_ptr<MessageInfo> request;  // Forward: the caller's context with the built request

  ForwardedRequest() = default;
  ForwardedRequest(ForwardedRequest&&) = default;
  ~ForwardedRequest();
};

// The index cache control request (message type 172) of the catalog
// profile request TEXT sent with CALLER's context.
ForwardedRequest catalogProfileRequest(const MessageInfo& caller, const std::string& text);
// The media agent control request (message type 58) of the media agent
// index cache request TEXT sent with CALLER's context; credentials are
// sealed on CALLER's session.
ForwardedRequest mediaAgentIndexCacheRequest(const MessageInfo& caller, const std::string& text);

}  // namespace mm::indexcachecontrol
