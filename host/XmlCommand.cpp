// mmhost xml: one XML request, through the dispatcher by request type code
// or straight to an XML handler that the host calls by name.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "host/Commands.h"
#include "host/NumberText.h"
#include "host/ReplyPrinter.h"
#include "host/RequestSession.h"

namespace mm::host {
namespace {

std::string readRequest(const std::string& file) {
  if (file == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    if (std::cin.bad()) throw ParseError("cannot read the request from standard input");
    return text.str();
  }
  // A folder opens as a stream and fails only on the first read, with the
  // library's own message: refused like a missing file.
  const ParseError unreadable("the request file " + file + " is not a readable file");
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw unreadable;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw unreadable;
  try {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw unreadable;
    return text;
  } catch (const std::ios_base::failure&) {
    throw unreadable;
  }
}

bool looksNumeric(const std::string& target) {
  return !target.empty() && std::isdigit(static_cast<unsigned char>(target[0]));
}

std::string hexCode(unsigned long long code) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08llx", code);
  return text;
}

}  // namespace

int runXml(const Options& options, std::ostream& out, std::ostream& err) {
  // Everything that can fail to parse is read before the database opens.
  unsigned long long typeCode = 0;
  mm::hostcalls::Entry entry;
  const bool byCode = looksNumeric(options.target);
  if (byCode) {
    typeCode = parseUnsigned(options.target, 0xFFFFFFFFULL, "request type code");
  } else if (!mm::hostcalls::processTable().find(options.target, mm::hostcalls::CallKind::Xml, &entry)) {
    throw ParseError("\"" + options.target + "\" is neither a request type code nor an XML handler the host calls");
  }
  std::string text = readRequest(options.requestFile);
  const std::string request = text;
  std::string unread;
  if (!byCode && entry.accepts && !entry.accepts(text, &unread)) throw ParseError(std::string(entry.name) + ": " + unread);

  RequestSession session;
  session.info().header.sequenceNumber = options.sequenceNumber;
  session.info().browserSessionId = options.browserSessionId;
  // A request type code the dispatcher does not know is taken as writing:
  // it is answered only where the database may be written.
  mm::db::RequestAccess access = entry.access;
  if (byCode) {
    mm::xmldispatch::Entry dispatched;
    access = mm::xmldispatch::processTable().find(typeCode, &dispatched) ? dispatched.access
                                                                        : mm::db::RequestAccess::Writes;
  }
  std::string error;
  if (!session.open(options.db, options.userId, access, &error)) {
    err << "mmhost: cannot open the database: " << error << "\n";
    return kExitFailed;
  }

  EvMediaMgr mgr;
  long result = 0;
  bool failed = false;  // answered with a refusal or failure, or a success flag of false
  {
    EvMediaMgr::RequestScope scope(mgr, session.info());
    if (byCode) {
      result = mgr.HandleMediaMgrXmlMsg(&session.info(), 0, 0, 0, typeCode, text);
    } else {
      mm::hostcalls::CallArgs args;
      args.info = &session.info();
      args.text = &text;
      long long handlerResult = 0;
      // A handler that threw leaves the failure response.
      if (mgr.HandleHostCall(entry, args, &handlerResult) && entry.resultIsFlag && handlerResult == 0) failed = true;
      result = text.empty() ? -1 : 0;
    }
    if (mgr.answeredWithFailure()) failed = true;
  }

  out << text;
  if (!text.empty() && text.back() != '\n') out << "\n";
  const std::vector<mm::net::DecodedReply> replies = session.recorder().replies();
  if (!replies.empty()) {
    out << "binary replies on the request's connection:\n";
    printReplies(replies, out);
  }

  const std::string what = byCode ? "request type code " + hexCode(typeCode) : std::string(entry.name);
  if (result == -1) {
    err << "mmhost: " << what << ": the handler left no response\n";
    return kExitFailed;
  }
  // A request carried out as a binary request answers on the connection
  // and leaves its text as it came; so does the success of a handler whose
  // registration says so (its result and failure marks tell, below).
  if (text == request && replies.empty() && (byCode || !entry.successKeepsText)) {
    err << "mmhost: " << what
        << (byCode ? " is not handled (unknown or refused): the request text came back unchanged\n"
                   : ": the handler left the request text unchanged\n");
    return kExitFailed;
  }
  long long code = 0;
  std::string message;
  if (mm::xmlfailure::isGenericError(text, &code, &message)) {
    err << "mmhost: " << what << " failed: error " << code << ": " << message << "\n";
    return kExitFailed;
  }
  if (failed) {
    err << "mmhost: " << what << " answered with a refusal or failure\n";
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace mm::host
