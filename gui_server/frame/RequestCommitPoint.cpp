// The named commit point (RequestCommitPoint.h).
#include "gui_server/frame/RequestCommitPoint.h"

#include <string>

#include "platform/db/RequestTran.h"
#include "platform/log/EvDebug.h"

namespace mm::request {

// Both functions pass the request transaction's work to the database layer and turn a non-zero
// code into one error line with the caller's reason. The code goes back unchanged, so a caller
// must test it against 0.
int commitPoint(EvDebug& log, const char* reason, const mm::db::SourcePlace& where) {
  std::string error;
  const int code = mm::db::commitPoint(error, reason, where);
  if (code != 0) log.error("Could not keep what the request did (%s): %s", reason, error.c_str());
  return code;
}

int undoToCommitPoint(EvDebug& log, const char* reason) {
  std::string error;
  const int code = mm::db::undoToCommitPoint(error);
  if (code != 0) log.error("Could not undo what the request did (%s): %s", reason, error.c_str());
  return code;
}

}  // namespace mm::request
