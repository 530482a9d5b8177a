// The registry of handlers that the host calls by name: the form read from
// each handler's parameters, the arguments each form receives, and what the
// table refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/EvMediaMgr_hostcalls_table.h"
#include "platform/log/LogSink.h"
#include "support/AreaSources.h"

namespace {

using mm::hostcalls::CallArgs;
using mm::hostcalls::CallKind;
using mm::hostcalls::Entry;
using mm::hostcalls::entryFor;

bool binary(EvMediaMgr&, MessageInfo* info) { return info->userId == 4; }
int constBinary(EvMediaMgr&, const MessageInfo* info) { return info->userId + 1; }
long withJob(EvMediaMgr&, MessageInfo*, long long job) { return static_cast<long>(job * 2); }
void xmlWithContext(EvMediaMgr&, MessageInfo* info, std::string& text) { text += std::to_string(info->userId); }
int xmlAlone(EvMediaMgr&, std::string& text) {
  text += "!";
  return 7;
}
void xmlWithSequence(EvMediaMgr&, std::string& text, long long sequence) { text = std::to_string(sequence); }

TEST(HostCallTable, EachFormGetsItsArguments) {
  EvMediaMgr mgr;
  auto info = std::make_unique<MessageInfo>();
  info->userId = 4;
  info->header.sequenceNumber = 99;
  std::string text = "t";
  CallArgs args;
  args.info = info.get();
  args.text = &text;
  args.jobContext = 21;

  struct Case {
    Entry entry;
    CallKind kind;
    bool job;
    long long result;
    std::string text;  // the text after the call
  } cases[] = {
      {entryFor<&binary>("binary"), CallKind::Binary, false, 1, "t"},
      {entryFor<&constBinary>("constBinary"), CallKind::Binary, false, 5, "t"},
      {entryFor<&withJob>("withJob"), CallKind::Binary, true, 42, "t"},
      {entryFor<&xmlWithContext>("xmlWithContext"), CallKind::Xml, false, 0, "t4"},
      {entryFor<&xmlAlone>("xmlAlone"), CallKind::Xml, false, 7, "t!"},
      {entryFor<&xmlWithSequence>("xmlWithSequence"), CallKind::Xml, false, 0, "99"},
  };
  for (Case& c : cases) {
    text = "t";
    EXPECT_EQ(c.entry.kind, c.kind) << c.entry.name;
    EXPECT_EQ(c.entry.takesJobContext, c.job) << c.entry.name;
    EXPECT_EQ(c.entry.call(mgr, args), c.result) << c.entry.name;
    EXPECT_EQ(text, c.text) << c.entry.name;
  }
}

TEST(HostCallTable, FindsByFullOrBareNameAndRefusesRepeats) {
  mm::hostcalls::Table table;
  EXPECT_TRUE(table.add(entryFor<&binary>("EvMediaMgr::onMsgSample")));
  EXPECT_TRUE(table.add(entryFor<&xmlAlone>("test::sample")));
  Entry found;
  EXPECT_TRUE(table.find("EvMediaMgr::onMsgSample", &found));
  EXPECT_TRUE(table.find("onMsgSample", &found));
  EXPECT_STREQ(found.name, "EvMediaMgr::onMsgSample");
  EXPECT_TRUE(table.find("test::sample", &found));
  EXPECT_FALSE(table.find("sample", &found));  // only the class prefix may be left out
  EXPECT_FALSE(table.find("onMsgSampl", &found));

  mm::log::Capture log;
  EXPECT_FALSE(table.add(entryFor<&withJob>("EvMediaMgr::onMsgSample")));
  Entry empty;
  empty.name = "noCall";
  EXPECT_FALSE(table.add(empty));
  EXPECT_EQ(log.count(mm::log::Level::Error, "not registered"), 2);
  EXPECT_EQ(table.names(), (std::vector<std::string>{"EvMediaMgr::onMsgSample", "test::sample"}));
}

TEST(HostCallTable, LibraryAreasAreRegistered) {
  Entry found;
  ASSERT_TRUE(mm::hostcalls::processTable().find("onMsgGetServerPrinters", &found));
  EXPECT_EQ(found.kind, CallKind::Binary);
  EXPECT_FALSE(found.takesJobContext);
}

// Every registration line of every area file reaches the process table.
TEST(HostCallTable, EveryRegistrationOfTheAreaFilesIsInTheProcessTable) {
  const auto registrations = mm::test::registrationsIn("MM_HOST_CALL");
  ASSERT_FALSE(registrations.empty());
  for (const auto& r : registrations) {
    ASSERT_EQ(r.arguments.size(), 1u) << r.file;
    Entry found;
    EXPECT_TRUE(mm::hostcalls::processTable().find("EvMediaMgr::" + r.arguments[0], &found))
        << r.arguments[0] << " of " << r.file;
  }
}

}  // namespace
