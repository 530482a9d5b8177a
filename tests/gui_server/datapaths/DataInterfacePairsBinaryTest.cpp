// The binary pipeline pair requests: the pipelines between two ends with
// their default interfaces (reply 8335), and the replacement of the
// pipelines of listed pairs, with the audit of what changed (sorted into
// deleted, added and edited records written with the change).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataInterfacePairsFixture.h"
#include "platform/db/DBtran.h"
#include "platform/log/EvGetLocText.h"

namespace {

using namespace mm::test::pairs;
using mm::test::Element;
using mm::test::TestDb;

const char kSet[] = "EvMediaMgr::onMsgSetPipeline";
const char kGet[] = "EvMediaMgr::onMsgGetPipelinePairs";

class PipelinePairs : public ::testing::Test {
 protected:
  PipelinePairs() { addRows(db); }
  mm::test::HostCallRun set(int user, const std::vector<Element>& elements) {
    return mm::test::callHost(mgr, kSet, user, mm::test::request(elements));
  }
  mm::test::HostCallRun get(std::initializer_list<unsigned> words) {
    return mm::test::callHost(mgr, kGet, kAdmin, [words](MessageInfo& info) {
      size_t n = 1;
      for (unsigned w : words) info.setParameterWord(n++, w);
    });
  }
  TestDb db;
  EvMediaMgr mgr;
};

// The elements of reply 8335 as "TYPE word1/client/status/group:name".
std::vector<std::string> endsOf(const mm::test::HostCallRun& run) {
  std::vector<std::string> out;
  for (const auto& reply : run.replies) {
    EXPECT_EQ(reply.replyType, 8335u);
    for (const auto& e : reply.elements) {
      out.push_back(std::to_string(e.type) + " " + std::to_string(e.u32(0)) + "/" + std::to_string(e.u32(4)) + "/" +
                    std::to_string(e.u32(8)) + "/" + std::to_string(e.u32(12)) + ":" + e.text(16));
    }
  }
  return out;
}

// What one set request changes, and what its audit records say.
struct AuditCase {
  const char* name;
  std::vector<Pipe> stored;
  std::vector<Element> request;
  std::vector<std::string> pipesAfter;
  std::vector<std::string> audits;
};

TEST_F(PipelinePairs, ChangesAreSortedIntoTheirAuditRecords) {
  const std::vector<AuditCase> cases = {
      {"every pair re-created as it was: nothing audited",
       {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}},
       {end(8336, 1, 0, 0, "10.0.0.1"), end(8337, 2, 1, 0, "10.0.0.2"), applyPairs()},
       {"1/0:10.0.0.1-2/0:10.0.0.2=1"},
       {}},
      {"an empty interface name removes the pair: one deleted record",
       {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}, {1, 2, 0, 0, "10.0.0.9", "10.0.0.2", 0}},
       {end(8336, 1, 0, 0, ""), end(8337, 2, 0, 0, "10.0.0.2"), applyPairs()},
       {},
       {"5400021d 0/0 550005df[ma1,10.0.0.1,ma2,10.0.0.2,1] 550005df[ma1,10.0.0.9,ma2,10.0.0.2,0]"}},
      {"a status made non-zero: edited, no status argument",
       {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 0}},
       {end(8336, 1, 0, 0, "10.0.0.1"), end(8337, 2, 3, 0, "10.0.0.2"), applyPairs()},
       {"1/0:10.0.0.1-2/0:10.0.0.2=3"},
       {"5400021e 0/0 550005e1[ma1,10.0.0.1,ma2,10.0.0.2]"}},
      {"a status made zero: edited to zero",
       {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}},
       {end(8336, 1, 1, 0, "10.0.0.1"), end(8337, 2, 0, 0, "10.0.0.2"), applyPairs()},
       {"1/0:10.0.0.1-2/0:10.0.0.2=0"},
       {"5400021e 0/0 550005e0[ma1,10.0.0.1,ma2,10.0.0.2]"}},
      {"another interface: the old pipeline deleted, the new one added",
       {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}},
       {end(8336, 1, 0, 0, "10.0.0.5"), end(8337, 2, 1, 0, "10.0.0.2"), applyPairs()},
       {"1/0:10.0.0.5-2/0:10.0.0.2=1"},
       {"5400021d 0/0 550005df[ma1,10.0.0.1,ma2,10.0.0.2,1]", "540001c1 0/0 550005df[ma1,10.0.0.5,ma2,10.0.0.2,1]"}},
      {"two equal stored pipelines re-created once: the second one deleted",
       {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}, {1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}},
       {end(8336, 1, 0, 0, "10.0.0.1"), end(8337, 2, 1, 0, "10.0.0.2"), applyPairs()},
       {"1/0:10.0.0.1-2/0:10.0.0.2=1"},
       {"5400021d 0/0 550005df[ma1,10.0.0.1,ma2,10.0.0.2,1]"}},
      {"a group end is named by its group, whatever its client id",
       {},
       {end(8336, 1, 0, 0, "10.0.0.1"), end(8337, 3, 2, kGroup, "proxy"), applyPairs()},
       {"1/0:10.0.0.1-3/7:proxy=2"},
       {"540001c1 0/0 550005df[ma1,10.0.0.1,Proxies,proxy,2]"}},
      {"a source element of one word: an end of client 0 without a name, so nothing is created",
       {{{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}}},
       {{8336, mm::test::words({15})}, end(8337, 2, 0, 0, "10.0.0.2"), applyPairs()},
       {"1/0:10.0.0.1-2/0:10.0.0.2=1"},
       {}},
  };
  for (const AuditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    addRows(fresh);
    addPipes(fresh, c.stored);
    EvMediaMgr m;
    const auto run = mm::test::callHost(m, kSet, kAdmin, mm::test::request(c.request));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"plain 1 "});
    EXPECT_EQ(pipes(fresh), c.pipesAfter);
    EXPECT_EQ(mm::test::auditTexts(fresh), c.audits);
    EXPECT_EQ(mm::test::callTexts(fresh), std::vector<std::string>{});
  }
}

// The names a record shows of a pair's ends: a client or client group that
// has no row is no failed read (its name is empty); a name that cannot be
// read fails the change, which then leaves nothing.
TEST(PipelinePairNames, EndsWithoutRowsAndNamesThatCannotBeRead) {
  const struct {
    const char* name;
    std::vector<Pipe> stored;
    std::vector<Element> request;
    const char* prepare;
    bool served;
    std::vector<std::string> pipesAfter;
    std::vector<std::string> audits;
  } cases[] = {
      {"a client without a row: an empty name",
       {{1, 99, 0, 0, "10.0.0.1", "10.0.0.9", 1}},
       {end(8336, 1, 0, 0, ""), end(8337, 99, 0, 0, "10.0.0.9"), applyPairs()},
       "",
       true,
       {},
       {"5400021d 0/0 550005df[ma1,10.0.0.1,,10.0.0.9,1]"}},
      {"a client group without a row: an empty name",
       {{1, 3, 0, 77, "10.0.0.1", "proxy", 1}},
       {end(8336, 1, 0, 0, ""), end(8337, 3, 0, 77, "proxy"), applyPairs()},
       "",
       true,
       {},
       {"5400021d 0/0 550005df[ma1,10.0.0.1,,proxy,1]"}},
      {"a client group name that cannot be read fails the change",
       {{1, 3, 0, kGroup, "10.0.0.1", "proxy", 1}},
       {end(8336, 1, 0, 0, ""), end(8337, 3, 0, kGroup, "proxy"), applyPairs()},
       "DROP TABLE APP_ClientGroup",
       false,
       {"1/0:10.0.0.1-3/7:proxy=1"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    addRows(fresh);
    addPipes(fresh, c.stored);
    if (*c.prepare != '\0') fresh.exec(c.prepare);
    EvMediaMgr m;
    const auto run = mm::test::callHost(m, kSet, kAdmin, mm::test::request(c.request));
    const std::vector<std::string> replies = mm::test::repliesOf(run);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].rfind(c.served ? "plain 1" : "plain 0", 0), 0u) << replies[0];
    EXPECT_EQ(run.exitsFailed(), !c.served);
    EXPECT_EQ(pipes(fresh), c.pipesAfter);
    EXPECT_EQ(mm::test::auditTexts(fresh), c.audits);
    EXPECT_EQ(mm::test::callTexts(fresh), std::vector<std::string>{});
  }
}

TEST_F(PipelinePairs, TheListShowsDefaultsThenEachPipeline) {
  db.insert("ClientProperty", {{"clientId", 1}, {"name", std::string("DataPipeInterface")},
                               {"value", std::string("ma1.example.test")}});
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}, {0, 0, kGroup, kGroup, "", "", 0},
                {1, 0, 0, kGroup, "10.0.0.1", "", 0}});
  // Two clients: ma2 has no default interface.
  EXPECT_EQ(endsOf(get({5, 1, 2, 0, 0})),
            (std::vector<std::string>{"8336 5/1/0/0:ma1.example.test", "8337 5/2/0/0:No Default Interface",
                                      "8336 5/1/1/0:10.0.0.1", "8337 5/2/1/0:10.0.0.2"}));
  // Both ends groups: no defaults, and their empty interfaces shown as none.
  EXPECT_EQ(endsOf(get({5, 0, 0, kGroup, kGroup})),
            (std::vector<std::string>{"8336 5/0/0/7:No Default Interface", "8337 5/0/0/7:No Default Interface",
                                      "8336 5/0/0/7:No Default Interface", "8337 5/0/0/7:No Default Interface"}));
  // A client end's empty name stays empty only on a client end.
  EXPECT_EQ(endsOf(get({0, 1, 0, 0, kGroup})),
            (std::vector<std::string>{"8336 0/1/0/0:ma1.example.test", "8337 0/0/0/7:No Default Interface",
                                      "8336 0/1/0/0:10.0.0.1", "8337 0/0/0/7:No Default Interface"}));
  // No pipelines: exactly the two default elements, status 0.
  EXPECT_EQ(endsOf(get({0, 2, 3, 0, 0})),
            (std::vector<std::string>{"8336 0/2/0/0:No Default Interface", "8337 0/3/0/0:No Default Interface"}));
}

// A group id word past an id is refused like a client id word, never read
// as a negative group.
TEST_F(PipelinePairs, TheListRefusesGroupIdsThatDoNotFit) {
  for (const unsigned group : {0x80000002u, 0xffffffffu}) {
    const auto refused = get({0, 1, 0, 0, group});
    EXPECT_EQ(mm::test::repliesOf(refused),
              std::vector<std::string>{"plain 0 The request names id [" + std::to_string(group) +
                                       "], which does not fit an id."});
  }
}

TEST_F(PipelinePairs, SetRequestsThatChangeNothing) {
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
  const auto before = db.committedRows();
  // Pairs without element 2052 are never applied.
  auto run = set(kAdmin, {end(8336, 1, 0, 0, "10.0.0.7"), end(8337, 2, 0, 0, "10.0.0.8")});
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"plain 1 "});
  EXPECT_EQ(db.committedRows(), before);
  // An unknown element is skipped.
  run = set(kAdmin, {{4100, mm::test::words({1})}});
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"plain 1 "});
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
}

// The destination element's status wins; a destination element without
// its source element carries zeros there; pairs after 2052 wait for the
// next 2052, which applies all pairs again.
TEST_F(PipelinePairs, WhatTheWalkCollects) {
  auto run = set(kAdmin, {end(8336, 1, 9, 0, "10.0.0.1"), end(8337, 2, 4, 0, "10.0.0.2"), applyPairs(),
                          end(8336, 1, 0, 0, "10.0.0.3"), end(8337, 3, 0, 0, "10.0.0.4")});
  EXPECT_EQ(pipes(db), std::vector<std::string>{"1/0:10.0.0.1-2/0:10.0.0.2=4"});
  run = set(kAdmin, {end(8336, 1, 0, 0, "10.0.0.1"), end(8337, 2, 4, 0, "10.0.0.2"), end(8336, 1, 0, 0, "10.0.0.3"),
                     end(8337, 3, 0, 0, "10.0.0.4"), applyPairs(), applyPairs()});
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"plain 1 "});
  EXPECT_EQ(pipes(db), (std::vector<std::string>{"1/0:10.0.0.1-2/0:10.0.0.2=4", "1/0:10.0.0.3-3/0:10.0.0.4=0"}));
  // The second request's audit: the new pair added once.
  EXPECT_EQ(mm::test::auditTexts(db).back(), "540001c1 0/0 550005df[ma1,10.0.0.3,client3,10.0.0.4,0]");
  // A destination element alone: the source end is client 0 of no group
  // without a name, so nothing is created (and nothing stored is between
  // such ends).
  const auto before = db.committedRows();
  run = set(kAdmin, {end(8337, 2, 0, 0, "10.0.0.2"), applyPairs()});
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"plain 1 "});
  EXPECT_EQ(db.committedRows(), before);
}

TEST_F(PipelinePairs, AFailureOnALaterPairRollsBackEveryChange) {
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
  const auto before = db.committedRows();
  const auto beforeAudits = mm::test::auditTexts(db);
  // Pair 2 repeats pair 1: its create is refused after pair 1 was deleted
  // and created.
  const auto run = set(kAdmin, {end(8336, 1, 0, 0, "10.0.0.5"), end(8337, 2, 1, 0, "10.0.0.6"),
                                end(8336, 1, 0, 0, "10.0.0.5"), end(8337, 2, 1, 0, "10.0.0.6"), applyPairs()});
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(mm::test::repliesOf(run),
            std::vector<std::string>{"plain 0 " + mm::log::locText(0x2300000d, 0, {mm::log::toArgument(
                                                                                     "Could not create pipeline")})});
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_EQ(mm::test::auditTexts(db), beforeAudits);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

// Refused before anything changes: more pairs than the table holds, a name
// longer than an item holds, a client id that does not fit an id, a user
// who may manage neither the central server nor one of the clients.
TEST_F(PipelinePairs, RefusedRequestsChangeNothing) {
  addPipes(db, {{1, 2, 0, 0, "10.0.0.1", "10.0.0.2", 1}});
  std::vector<Element> thirty;
  for (int i = 0; i < 30; ++i) {
    thirty.push_back(end(8336, 1, 0, 0, "10.1.0." + std::to_string(i)));
    thirty.push_back(end(8337, 2, 0, 0, "10.2.0." + std::to_string(i)));
  }
  thirty.push_back(applyPairs());
  const std::string centralRefusal =
      "User [3] does not have the right to manage the storage configuration of the central server.";
  struct Case {
    const char* name;
    int user;
    std::vector<Element> request;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"30 pairs", kAdmin, thirty, "plain 0 The request lists more than 29 data interface pairs."},
      {"a name of 256 characters", kAdmin,
       {end(8336, 1, 0, 0, std::string(256, 'a')), end(8337, 2, 0, 0, "b"), applyPairs()},
       "plain 0 An interface name of the request is longer than 255 characters."},
      {"client id 0x80000002", kAdmin,
       {end(8336, 0x80000002u, 0, 0, "a"), end(8337, 2, 0, 0, "b"), applyPairs()},
       "plain 0 The request names id [2147483650], which does not fit an id."},
      {"group id 0x80000002", kAdmin,
       {end(8336, 1, 0, 0, "a"), end(8337, 0, 0, 0x80000002u, "b"), applyPairs()},
       "plain 0 The request names id [2147483650], which does not fit an id."},
      {"the operator may not manage client 3, named second", kOperator,
       {end(8336, 1, 0, 0, ""), end(8337, 2, 0, 0, "b"), applyPairs(), end(8336, 3, 0, 0, "a"),
        end(8337, 2, 0, 0, "b"), applyPairs()},
       "plain 0 User [2] does not have the right to manage the storage configuration of the central server. "
       "User [2] does not have the right to manage client [3]."},
      {"the viewer may not manage the first client", kViewer,
       {end(8336, 1, 0, 0, "a"), end(8337, 2, 0, 0, "b"), applyPairs()},
       "plain 0 " + centralRefusal + " User [3] does not have the right to manage client [1]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = db.committedRows();
    const auto run = set(c.user, c.request);
    EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{c.reply});
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
    EXPECT_EQ(mm::test::callTexts(db), std::vector<std::string>{});
  }
  // The operator may change the pairs of its own clients.
  const auto run = set(kOperator, {end(8336, 1, 0, 0, "10.0.0.1"), end(8337, 2, 0, 0, "10.0.0.2"), applyPairs()});
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"plain 1 "});
  EXPECT_EQ(pipes(db), std::vector<std::string>{"1/0:10.0.0.1-2/0:10.0.0.2=0"});
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{"5400021e 0/0 550005e0[ma1,10.0.0.1,ma2,10.0.0.2]"});
}

}  // namespace
