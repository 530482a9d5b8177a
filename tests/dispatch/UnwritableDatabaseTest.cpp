// Requests on a database that the process cannot write: its main file or
// its platform file read-only to the process's user, met by the thread's
// connections opened after it became so (a host that runs on while the
// files change under it).  Through the XML dispatcher and the host call
// entry, a writing request's handler is not called: the request is answered
// as failed with the text that the database cannot be written (the XML
// generic error, a binary plain reply), an error line names the file, and
// nothing is written, no record left pending.  A reading request is served.
// Each request runs in a child process for which the file is read-only
// (support/UnwritableFiles.h).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/db/Database.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "platform/net/EvReturnData.h"
#include "platform/net/RecordingConnection.h"
#include "platform/net/ReplyFrame.h"
#include "support/CaseNames.h"
#include "support/ScopedHandler.h"
#include "support/TestDb.h"
#include "support/UnwritableFiles.h"
#include "platform/db/RowChangeHook.h"

namespace {

// The tables this file's planted handlers write, which no schema holds.
const mm::db::test::TestOwnTables kOwnTables({"Item"});

constexpr const char* kNotWritable = "The database cannot be written: the request was not run.";

int g_runs = 0;

bool writeItem() {
  ++g_runs;
  return mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO Item (tag) VALUES ('written')").code == 0;
}

void writingXml(EvMediaMgr&, MessageInfo*, std::string& text) {
  text = writeItem() ? "<EVGui_IdName id=\"1\" name=\"written\"/>" : mm::xmlfailure::genericError(0x0d000001, 4, "no");
}

bool writingBinary(EvMediaMgr&, MessageInfo* info) {
  return sendResponse(info->header.sequenceNumber, &info->connection, writeItem() ? 1 : 0, "", nullptr);
}

// Reads the items and answers their count.
bool readingBinary(EvMediaMgr&, MessageInfo* info) {
  ++g_runs;
  const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, "SELECT count(*) FROM Item");
  const std::string count = r.code == 0 ? std::to_string(mm::db::asInt(r.rows.at(0).at(0))) : "unread";
  return sendResponse(info->header.sequenceNumber, &info->connection, r.code == 0 ? 1 : 0, count.c_str(), nullptr);
}

constexpr unsigned long long kWritingCode = 0x0d7ffff4;

enum class Kind { Xml, Binary, ReadingBinary };

struct Case {
  const char* name;
  bool platform;       // the platform file is read-only, else the main file
  Kind kind;
  std::string answer;  // the XML response's error text, or the binary reply's "SUCCESS TEXT"
  int runs;            // the handler's calls
  bool logged;         // an error line names the file
};
MM_PRINTS_CASE_NAME(Case)

std::vector<Case> cases() {
  return {
      {"a writing XML request on a read-only main file", false, Kind::Xml, kNotWritable, 0, true},
      {"a writing XML request on a read-only platform file", true, Kind::Xml, kNotWritable, 0, true},
      {"a writing binary request on a read-only main file", false, Kind::Binary, std::string("0 ") + kNotWritable, 0,
       true},
      {"a writing binary request on a read-only platform file", true, Kind::Binary,
       std::string("0 ") + kNotWritable, 0, true},
      {"a reading binary request on a read-only main file is served", false, Kind::ReadingBinary, "1 1", 1, false},
  };
}

class UnwritableDatabase : public testing::TestWithParam<Case> {};

// In the child: the case's request, what it answered as the case's ANSWER
// says, and whether the handler ran and an error line named FILE.
std::string answered(const Case& c, const std::string& file, int& runs, bool& logged) {
  mm::test::ScopedXmlHandler xml(kWritingCode, mm::xmldispatch::entryFor<&writingXml>("test::writingXml"));
  mm::net::RecordingSocket socket;
  auto context = std::make_unique<MessageInfo>();
  context->connection = socket.socket;
  context->header.sequenceNumber = 0x21;
  EvMediaMgr mgr;
  const mm::log::Capture log;
  std::string answer;
  if (c.kind == Kind::Xml) {
    std::string text = "<EVGui_AddReq/>";
    mgr.HandleMediaMgrXmlMsg(context.get(), 0, 0, 0, kWritingCode, text);
    long long code = 0;
    if (!mm::xmlfailure::isGenericError(text, &code, &answer)) answer = "not a failure: " + text;
  } else {
    EvMediaMgr::RequestScope scope(mgr, *context);
    mm::hostcalls::CallArgs args;
    args.info = context.get();
    long long result = -1;
    const mm::hostcalls::Entry entry =
        c.kind == Kind::Binary
            ? mm::hostcalls::entryFor<&writingBinary>("test::writingBinary")
            : mm::hostcalls::entryFor<&readingBinary>("test::readingBinary", mm::db::RequestAccess::Reads);
    if (!mgr.HandleHostCall(entry, args, &result)) return "the handler threw";
    for (const auto& reply : socket.recorder->replies()) {
      const auto* success = reply.find(mm::net::kPlainSuccessElement);
      const auto* text = reply.find(mm::net::kPlainTextElement);
      answer += std::to_string(success ? success->i32() : -1) + " " + (text ? text->text() : "");
    }
    if (c.kind == Kind::Binary && !mgr.answeredWithFailure()) answer += " (not marked as a failure)";
  }
  runs = g_runs;
  logged = log.count(mm::log::Level::Error, file + " cannot be written by this process") > 0;
  return answer;
}

TEST_P(UnwritableDatabase, AWritingRequestIsAnsweredWithoutItsHandler) {
  const Case& c = GetParam();
  mm::test::TestDb db({"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"});
  db.exec("INSERT INTO Item (tag) VALUES ('first')");
  mm::db::closeDatabase();
  const std::map<std::string, std::vector<std::string>> rows = db.committedRows();
  const std::map<std::string, std::vector<std::string>> records = db.committedRecords();
  const std::string file = c.platform ? db.path() + ".platform" : db.path();

  const mm::test::ChildOutcome child = mm::test::runWhereUnwritable(
      {file}, [&] { mm::db::openDatabase(db.path()); },
      [&](std::string& told) {
        // The thread's connections open again, as the process finds the files now.
        mm::db::closeThreadConnections();
        int runs = -1;
        bool logged = false;
        told = answered(c, file, runs, logged);
        return (runs == c.runs ? 0 : 1) | (logged == c.logged ? 0 : 2);
      });
  if (child.notMade) GTEST_SKIP() << child.told;
  EXPECT_EQ(child.status, 0) << "1: the handler's calls, 2: the error line; answered: " << child.told;
  EXPECT_EQ(child.told, c.answer);
  EXPECT_EQ(db.committedRows(), rows);
  EXPECT_EQ(db.committedRecords(), records);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableDatabase, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
