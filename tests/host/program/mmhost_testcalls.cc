// mmhost with handlers of the tests registered besides the library's own,
// so the process tests can drive binary and direct XML calls of every form.
// (A .cc file: the test binary test_host globs only .cpp files.)
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "host/Commands.h"
#include "platform/db/DBtran.h"
#include "platform/db/RowChangeHook.h"
#include "platform/db/SqlExec.h"
#include "platform/net/MessageWalker.h"

namespace {

// Answers an element request with reply 7001: the message type (element 1),
// the user id (element 2) and every request element as it came.  Also
// writes a registry row, so that a run is seen in the database.
bool echoElements(EvMediaMgr& mgr, MessageInfo* info) {
  mm::db::execSql(mm::db::DbFile::Main,
                  "INSERT OR REPLACE INTO Registry (Section, Name, Value) VALUES ('Test', 'echo', ?1)",
                  {std::to_string(info->header.elementCount)});
  if (!mgr.begin(7001, info->header.sequenceNumber, &info->connection, false)) return false;
  const int32_t type = static_cast<int32_t>(info->header.messageType);
  mgr.add(1, &type, 4);
  const int32_t user = info->userId;
  mgr.add(2, &user, 4);
  char buffer[4104];
  MessageWalker walker;
  walker.setBuffer(info->body, MessageInfo::kBodyCapacity, buffer, sizeof buffer, info->header.elementCount, false);
  unsigned int elementType = 0, length = 0;
  for (char* data = walker.getFirst(&elementType, &length); data; data = walker.getNext(&elementType, &length))
    mgr.add(elementType, data, length);
  return mgr.end(0);
}

// Answers with reply 7002: the job context value (element 3, 64-bit).
int replyJobContext(EvMediaMgr& mgr, MessageInfo* info, long long jobContext) {
  const int64_t value = jobContext;
  return mgr.begin(7002, info->header.sequenceNumber, &info->connection, false) && mgr.send(3, &value, 8) ? 1 : 0;
}

// Answers a lookup request with reply 7003: parameter words 1 to 3
// (elements 4 to 6), the two option flags (7 and 8) and the user's name (9).
void replyLookup(EvMediaMgr& mgr, const MessageInfo* info) {
  if (!mgr.begin(7003, info->header.sequenceNumber, &info->connection, false)) return;
  for (size_t n = 1; n <= 3; ++n) {
    const uint32_t word = info->parameterWord(n);
    mgr.add(3 + n, &word, 4);
  }
  const int32_t children = info->includeChildren, properties = info->includeProperties;
  mgr.add(7, &children, 4);
  mgr.add(8, &properties, 4);
  mgr.send(9, info->userName, std::strlen(info->userName) + 1);
}

// A direct XML handler: a generic error for a request holding "fail", an
// empty text for "empty", the request unchanged for "keep", the request
// unchanged and the request marked as answered with a failure for "refuse",
// else an id-name response naming the user.
void answerXml(EvMediaMgr& mgr, MessageInfo* info, std::string& text) {
  if (text.find("refuse") != std::string::npos)
    mgr.markAnsweredWithFailure();
  else if (text.find("fail") != std::string::npos)
    text = "<EVGui_GenericResp errorCode=\"5\" errorMessage=\"refused by the test\"/>";
  else if (text.find("empty") != std::string::npos)
    text.clear();
  else if (text.find("keep") == std::string::npos)
    text = "<EVGui_IdName id=\"" + std::to_string(info->userId) + "\" name=\"" + info->userName + "\"/>";
}

// A direct XML handler of the text and sequence number form.
void answerXmlWithSequence(EvMediaMgr&, std::string& text, long long sequenceNumber) {
  text = "<EVGui_IdName id=\"" + std::to_string(sequenceNumber) + "\" name=\"sequence\"/>";
}

// Writes a registry row in a transaction, begins a reply, then throws.
void writeThenThrow(EvMediaMgr& mgr, MessageInfo* info) {
  DBtran tran;
  tran.startTran();
  mm::db::execSql(mm::db::DbFile::Main,
                  "INSERT OR REPLACE INTO Registry (Section, Name, Value) VALUES ('Test', 'thrown', '1')");
  mgr.begin(7004, info->header.sequenceNumber, &info->connection, false);
  throw std::runtime_error("test: the handler gave up");
}

void writeThenThrowXml(EvMediaMgr& mgr, MessageInfo* info, std::string&) { writeThenThrow(mgr, info); }

}  // namespace

int main(int argc, char** argv) {
  // The planted handlers write the registry's 'Test' section to show that
  // they ran; they stand for no request of the library, so those rows are
  // left to them unguarded.
  const mm::db::test::TestOwnTables planted({"Registry"});
  mm::hostcalls::Table& table = mm::hostcalls::processTable();
  table.add(mm::hostcalls::entryFor<&echoElements>("test::echoElements"));
  table.add(mm::hostcalls::entryFor<&replyJobContext>("test::replyJobContext"));
  table.add(mm::hostcalls::entryFor<&replyLookup>("test::replyLookup"));
  table.add(mm::hostcalls::entryFor<&answerXml>("test::answerXml"));
  table.add(mm::hostcalls::keepsTextEntryFor<&answerXml>("test::answerXmlKeepingText"));
  table.add(mm::hostcalls::entryFor<&answerXmlWithSequence>("test::answerXmlWithSequence"));
  table.add(mm::hostcalls::entryFor<&writeThenThrow>("test::writeThenThrow"));
  mm::xmldispatch::processTable().add(0x0d7ffff1, mm::xmldispatch::entryFor<&writeThenThrowXml>("test::writeThenThrowXml"));
  return mm::host::hostMain(argc, argv, std::cout, std::cerr);
}
