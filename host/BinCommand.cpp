// mmhost bin: one binary request (element list or lookup words) to a
// binary handler that the host calls by name; the reply frames are decoded
// and printed.
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "host/Commands.h"
#include "host/NumberText.h"
#include "host/ReplyPrinter.h"
#include "host/RequestSession.h"
#include "host/RequestText.h"

namespace mm::host {

// Resolves the handler name, fills the request from the options, opens the database, makes the
// call and prints the replies. Input errors leave as ParseError, which hostMain turns into
// kExitParse; a failed open or call returns kExitFailed. The request info comes from the session,
// which therefore has to outlive the scope and the call arguments that refer to it.
int runBin(const Options& options, std::ostream& out, std::ostream& err) {
  // Everything that can fail to parse is read before the database opens.
  mm::hostcalls::Entry entry;
  const auto& table = mm::hostcalls::processTable();
  if (!table.find(options.handler, mm::hostcalls::CallKind::Binary, &entry)) {
    // The second lookup only serves the message: a name known under the Xml kind is pointed to the
    // other command instead of being reported as unknown.
    if (table.find(options.handler, mm::hostcalls::CallKind::Xml, &entry))
      throw ParseError(std::string(entry.name) + " takes an XML request: use mmhost xml");
    throw ParseError("\"" + options.handler + "\" is not a handler the host calls");
  }
  if (options.jobContext && !entry.takesJobContext)
    throw ParseError(std::string(entry.name) + " takes no job context value");

  RequestSession session;
  MessageInfo& info = session.info();
  if (options.lookup)
    writeLookupRequest(info, options.sequenceNumber, options.items);
  else
    writeElementRequest(info, options.sequenceNumber, options.messageType, options.items);
  info.browserSessionId = options.browserSessionId;
  info.includeChildren = options.includeChildren;
  info.includeProperties = options.includeProperties;

  std::string error;
  if (!session.open(options.db, options.userId, entry.access, &error)) {
    err << "mmhost: cannot open the database: " << error << "\n";
    return kExitFailed;
  }

  EvMediaMgr mgr;
  long long result = 0;
  bool returned = false;
  bool answeredWithFailure = false;
  {
    EvMediaMgr::RequestScope scope(mgr, info);
    mm::hostcalls::CallArgs args;
    args.info = &info;
    args.jobContext = options.jobContext.value_or(0);
    returned = mgr.HandleHostCall(entry, args, &result);
    answeredWithFailure = mgr.answeredWithFailure();
  }
  // Printing comes before the outcome checks, so replies recorded ahead of a failure still reach
  // the output.
  printReplies(session.recorder().replies(), out);
  if (!returned) {
    err << "mmhost: " << entry.name << " failed: the handler ended by an exception; its open reply was not sent\n";
    return kExitFailed;
  }
  out << entry.name << " returned " << result << "\n";
  if (answeredWithFailure) {
    err << "mmhost: " << entry.name << " answered with a refusal or failure\n";
    return kExitFailed;
  }
  // A result of 0 counts as failure only where the entry marks its result as a flag; elsewhere it
  // is just the number printed above.
  if (entry.resultIsFlag && result == 0) {
    err << "mmhost: " << entry.name << " returned failure\n";
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace mm::host
