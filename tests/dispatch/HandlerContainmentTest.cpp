// Handlers that throw: through the XML dispatcher and the host call entry,
// a standard exception, an object of another type and std::bad_alloc each
// fail only their own request, with its failure form, one error line, no
// row of a transaction left behind or left open, and the next request on
// the same thread served as usual.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "platform/db/DBtran.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/msg/XMLDecoder.h"
#include "platform/net/RecordingConnection.h"
#include "support/ScopedHandler.h"
#include "support/TestDb.h"
#include "platform/db/RowChangeHook.h"

namespace {

// The tables this file's planted handlers write, which no schema holds.
const mm::db::test::TestOwnTables kOwnTables({"Item"});

enum class Thrown { Standard, NotAnException, BadAlloc };
// Where the handler's write stands when it throws: no write; inside a
// DBtran on its stack; inside a DBtran that outlives it (left open).
enum class Tran { None, Started, LeftOpen };

struct Case {
  const char* name;
  Thrown thrown;
  Tran tran;
  const char* logged;  // what the error line says was thrown
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case* g_case = nullptr;
std::unique_ptr<DBtran> g_leftOpen;

struct NotAnException {
  int code;
};

void writeItem(const char* tag) {
  const mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO Item (tag) VALUES (?1)",
                                              {std::string(tag)});
  ASSERT_EQ(r.code, 0) << r.error;
}

[[noreturn]] void throwAsTheCaseSays() {
  switch (g_case->thrown) {
    case Thrown::Standard:
      throw std::out_of_range("test: index 7 is out of range");
    case Thrown::NotAnException:
      throw NotAnException{7};
    case Thrown::BadAlloc:
      throw std::bad_alloc();
  }
  throw 0;
}

// Writes two rows as the case says, leaves a part of its answer, then throws.
void writeThenThrow() {
  DBtran onStack;
  if (g_case->tran == Tran::Started) {
    ASSERT_EQ(onStack.startTran(), 0);
  } else if (g_case->tran == Tran::LeftOpen) {
    g_leftOpen = std::make_unique<DBtran>();
    ASSERT_EQ(g_leftOpen->startTran(), 0);
  }
  if (g_case->tran != Tran::None) {
    writeItem("first");
    writeItem("second");
  }
  throwAsTheCaseSays();
}

void throwingXml(EvMediaMgr&, MessageInfo*, std::string& text) {
  text = "<EVGui_GetLibraryListWCResp half";
  writeThenThrow();
}

// Begins a reply and adds an element before it throws.
long throwingBinary(EvMediaMgr& mgr, MessageInfo* info) {
  mgr.begin(7010, info->header.sequenceNumber, &info->connection, false);
  const int32_t value = 1;
  mgr.add(1, &value, 4);
  writeThenThrow();
  return 1;
}

// A handler that does its work: one row in a committed transaction and a
// whole reply or response.
void answeringXml(EvMediaMgr&, MessageInfo*, std::string& text) {
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  writeItem("served");
  ASSERT_EQ(tran.commitTran(false), 0);
  text = "<EVGui_IdName id=\"1\" name=\"served\"/>";
}

long answeringBinary(EvMediaMgr& mgr, MessageInfo* info) {
  answeringXml(mgr, info, *std::make_unique<std::string>());
  const int32_t value = 2;
  return mgr.begin(7011, info->header.sequenceNumber, &info->connection, false) && mgr.send(2, &value, 4) ? 1 : 0;
}

constexpr unsigned long long kThrowingCode = 0x0d7ffff1;
constexpr unsigned long long kAnsweringCode = 0x0d7ffff2;

class HandlerContainment : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    g_case = &GetParam();
    context_->connection = socket_.socket;
    context_->header.sequenceNumber = 0x0000000000000021LL;
  }
  void TearDown() override {
    g_leftOpen.reset();
    g_case = nullptr;
  }

  // The one error line of the contained throw, under TAG.
  void expectOneErrorLine(const mm::log::Capture& log, const char* tag, const char* handler) {
    const auto lines = log.lines();
    int errors = 0;
    for (const auto& line : lines) {
      if (line.level != mm::log::Level::Error) continue;
      ++errors;
      EXPECT_EQ(line.tag, tag);
      EXPECT_NE(line.text.find(handler), std::string::npos) << line.text;
      EXPECT_NE(line.text.find(GetParam().logged), std::string::npos) << line.text;
    }
    EXPECT_EQ(errors, 1);
  }

  void expectNothingLeft() {
    EXPECT_EQ(db_.committedCount("Item"), 0);
    EXPECT_EQ(mm::db::openTranCount(), 0u);
  }

  mm::test::TestDb db_{{"CREATE TABLE Item (id INTEGER PRIMARY KEY, tag TEXT)"}};
  mm::net::RecordingSocket socket_;
  std::unique_ptr<MessageInfo> context_ = std::make_unique<MessageInfo>();
  EvMediaMgr mgr_;
};

TEST_P(HandlerContainment, XmlDispatcherAnswersTheGenericErrorAndServesTheNextRequest) {
  mm::test::ScopedXmlHandler throwing(kThrowingCode, mm::xmldispatch::entryFor<&throwingXml>("test::throwingXml"));
  mm::test::ScopedXmlHandler answering(kAnsweringCode,
                                       mm::xmldispatch::entryFor<&answeringXml>("test::answeringXml"));
  std::string text = "<EVGui_GetLibraryListWCReq/>";
  {
    mm::log::Capture log;
    EXPECT_EQ(mgr_.HandleMediaMgrXmlMsg(context_.get(), 0, 0, 0, kThrowingCode, text), 0);
    expectOneErrorLine(log, "EvMediaMgr::HandleMediaMgrXmlMsg", "test::throwingXml");
  }
  EVGui::GenericResp response;
  ASSERT_EQ(response.unserialize(text), 0) << text;
  EXPECT_EQ(response.getInt(1), 157);
  EXPECT_EQ(response.getText(2), "Request failed.");
  expectNothingLeft();

  text = "<EVGui_IdName/>";
  EXPECT_EQ(mgr_.HandleMediaMgrXmlMsg(context_.get(), 0, 0, 0, kAnsweringCode, text), 0);
  EXPECT_EQ(text, "<EVGui_IdName id=\"1\" name=\"served\"/>");
  EXPECT_EQ(db_.committedCount("Item", "tag = 'served'"), 1);
}

TEST_P(HandlerContainment, HostCallOfABinaryHandlerSendsNoHalfReplyButThePlainFailure) {
  long long result = -5;
  {
    EvMediaMgr::RequestScope scope(mgr_, *context_);
    mm::hostcalls::CallArgs args;
    args.info = context_.get();
    mm::log::Capture log;
    EXPECT_FALSE(mgr_.HandleHostCall(mm::hostcalls::entryFor<&throwingBinary>("test::throwingBinary"), args,
                                     &result));
    expectOneErrorLine(log, "EvMediaMgr::HandleHostCall", "test::throwingBinary");
    EXPECT_EQ(log.count(mm::log::Level::Error, "reply of type 7010 dropped unsent"), 1);
  }
  EXPECT_EQ(result, -5);
  // The half-built reply is dropped; the frame answers the plain failure.
  {
    const auto replies = socket_.recorder->replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].replyType, 0u);
  }
  expectNothingLeft();

  // The next request on this thread starts clean and is answered.
  mm::log::Capture log;
  EvMediaMgr::RequestScope scope(mgr_, *context_);
  mm::hostcalls::CallArgs args;
  args.info = context_.get();
  EXPECT_TRUE(mgr_.HandleHostCall(mm::hostcalls::entryFor<&answeringBinary>("test::answeringBinary"), args,
                                  &result));
  EXPECT_EQ(result, 1);
  const auto replies = socket_.recorder->replies();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[1].replyType, 7011u);
  EXPECT_EQ(db_.committedCount("Item", "tag = 'served'"), 1);
  EXPECT_EQ(log.count(mm::log::Level::Error, ""), 0);
}

TEST_P(HandlerContainment, HostCallOfAnXmlHandlerAnswersTheGenericError) {
  std::string text = "<EVGui_GetLibraryListWCReq/>";
  mm::hostcalls::CallArgs args;
  args.info = context_.get();
  args.text = &text;
  long long result = 0;
  mm::log::Capture log;
  EXPECT_FALSE(mgr_.HandleHostCall(mm::hostcalls::entryFor<&throwingXml>("test::throwingXml"), args, &result));
  expectOneErrorLine(log, "EvMediaMgr::HandleHostCall", "test::throwingXml");
  EVGui::GenericResp response;
  ASSERT_EQ(response.unserialize(text), 0) << text;
  EXPECT_EQ(response.getInt(1), 157);
  expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Throws, HandlerContainment,
    testing::Values(
        Case{"StandardWithoutTransaction", Thrown::Standard, Tran::None, "test: index 7 is out of range"},
        Case{"StandardInStartedTransaction", Thrown::Standard, Tran::Started, "test: index 7 is out of range"},
        Case{"StandardInTransactionLeftOpen", Thrown::Standard, Tran::LeftOpen, "test: index 7 is out of range"},
        Case{"OtherTypeWithoutTransaction", Thrown::NotAnException, Tran::None, "not a std::exception"},
        Case{"OtherTypeInStartedTransaction", Thrown::NotAnException, Tran::Started, "not a std::exception"},
        Case{"OtherTypeInTransactionLeftOpen", Thrown::NotAnException, Tran::LeftOpen, "not a std::exception"},
        Case{"BadAllocWithoutTransaction", Thrown::BadAlloc, Tran::None, "std::bad_alloc"},
        Case{"BadAllocInStartedTransaction", Thrown::BadAlloc, Tran::Started, "std::bad_alloc"},
        Case{"BadAllocInTransactionLeftOpen", Thrown::BadAlloc, Tran::LeftOpen, "std::bad_alloc"}),
    [](const auto& info) { return std::string(info.param.name); });

// The failure response speaks the namespace of the request's type code.
TEST(XmlFailureResponse, NamesTheGenericResponseOfTheRequestsNamespace) {
  struct Row {
    unsigned long long code;
    uint32_t responseType;
  } rows[] = {
      {0x01000bc3, KVGui::GenericResp::kTypeCode}, {0x0cb7fcb2, TMMsg::GenericResp::kTypeCode},
      {0x0d27012f, EVGui::GenericResp::kTypeCode}, {0x1e9a84f3, App::GenericResp::kTypeCode},
      {0x769697bf, Api::GenericResp::kTypeCode},
      // MediaManager has no generic response of its own; nor has a request
      // that names no code.
      {0x0a67c3a2, EVGui::GenericResp::kTypeCode}, {0, EVGui::GenericResp::kTypeCode},
  };
  for (const Row& row : rows) {
    std::string text = "<request/>";
    EvMediaMgr::setXmlFailure(text, row.code, 0);
    XMLDecoder decoder;
    KvXMLContextInfo context;
    const VLMessageBase* response = decoder.unSerialize(text, &context);
    ASSERT_NE(response, nullptr) << text;
    EXPECT_EQ(response->typeCode(), row.responseType) << std::hex << row.code;
    EXPECT_EQ(response->getInt(1), 157);
  }
}

}  // namespace
