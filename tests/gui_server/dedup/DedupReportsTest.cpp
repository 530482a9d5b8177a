// The deduplication reports through the XML dispatcher, on the store
// fixture of DedupReportsFixture.h and on bodies of the engine procedure
// that show what the reports pass and what they do with a failed read: the
// engines and details of the stores a user sees under both codes of each
// report, the partitions with their online state, flags and offline
// reasons, and the widening of 32-bit columns in each record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "DedupReportsFixture.h"
#include "libraries/LibraryViewsFixture.h"
#include "gui_server/dedup/EvMediaMgr_DedupReports.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::kDedupAlice;
using mm::test::kDedupBob;
using mm::test::ScopedBody;

// Each report answers to two codes, a request code and a record code. Tests that loop over a pair
// expect the same answer from both.
constexpr unsigned long long kEnginesReq = 0x0da829cf;
constexpr unsigned long long kEnginesRecord = 0x0d5d004f;
constexpr unsigned long long kDetailsReq = 0x0d8fb804;
constexpr unsigned long long kDetailsRecord = 0x0dcea420;
constexpr unsigned long long kSubStoresReq = 0x0d1bdd3f;
constexpr unsigned long long kSubStoresRecord = 0x0d3d96a1;

class DedupReports : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addDedupReportsFixture(db); }

  // The dispatcher takes the request and leaves its answer in the same string. When a report fails
  // without writing an answer, the caller gets its own request text back, which the failure tests
  // below rely on.
  std::string ask(unsigned long long code, int user, const VLMessageBase& request, long* result = nullptr) {
    std::string text = mm::test::xml(request);
    const long r = mm::test::dispatchXml(mgr, code, user, text);
    if (result) *result = r;
    return text;
  }
  // The store ids and one field of each record of a response's list 1.
  template <class Response>
  static std::vector<std::pair<long long, long long>> records(const std::string& text, int position,
                                                              long long* field2 = nullptr) {
    // Pairs field 2 of each record, the store id, with the field at position. When field2 is
    // given, it receives field 2 of the response itself, not of a record.
    Response response;
    EXPECT_EQ(response.unserialize(text), 0) << text;
    if (field2) *field2 = response.getInt(2);
    std::vector<std::pair<long long, long long>> out;
    // A response without list 1 gives an empty vector, the same as an empty list, so an
    // expectation of {} accepts either form.
    if (const MessageList* list = response.findList(1))
      for (const VLMessageBase& r : *list) out.emplace_back(r.getint64(2), r.getint64(position));
    return out;
  }

  // Built before SetUp inserts the rows, so what the reports answer has to be read from the
  // database when they are asked.
  EvMediaMgr mgr;
};

// Builds a request with property level 1 and flags 7, the values the log line in the first engines
// test must repeat. A copy or store of 0 names none in particular. The store is a long long so
// that a test can send an id wider than 32 bits.
EVGui::DDBEnginesReq enginesRequest(int copy, long long store) {
  EVGui::DDBEnginesReq request;
  App::PropertyRequestInfo level;
  level.setInt(5, 1);
  request.setObject(1, level);
  KvEntities::StoragePolicyCopyEntity c;
  c.setInt(1, copy);
  request.setObject(3, c);
  KvEntities::SIDBStoreEntity s;
  s.setInt(0, store);
  request.setObject(5, s);
  request.setInt(4, 7);
  return request;
}

// Keeps the stores in the order given, because the report chooses its inputs from the first one.
// The entity names storage policy 1 in field 105 and copy 11 in field 100.
EVGui::DedupDatabasesReq detailsRequest(const std::vector<long long>& stores) {
  EVGui::DedupDatabasesReq request;
  for (long long id : stores) {
    EVGui::DedupStore store;
    store.setInt(2, id);
    request.list(1)->append(store);
  }
  KvEntities::GenericEntity entity;
  entity.setInt(105, 1);
  entity.setInt(100, 11);
  request.setObject(2, entity);
  return request;
}

// Engines: what the user sees, under both codes; the maintenance flag.
TEST_F(DedupReports, EnginesAreThoseTheRequesterSeesWithTheMaintenanceFlag) {
  // Only store 102 is under maintenance. The response-wide flag must follow the engines answered:
  // 1 when alice gets both stores, 0 when she asks for 101 alone, and 0 for bob, who gets none.
  db.insert("IdxSIDBStoreState", {{"SIDBStoreId", 102}, {"UnderMaintenance", 1}, {"MaintenanceReason", 3}});
  struct Case {
    unsigned long long code;
    int user, store;
    std::vector<std::pair<long long, long long>> engines;  // store, partitions
    long long maintenance;
  };
  // Store 102 has no partition and must still be listed, with a count of 0. Alice's first two
  // cases differ only in the code.
  const Case cases[] = {
      {kEnginesReq, kDedupAlice, 0, {{101, 4}, {102, 0}}, 1},
      {kEnginesRecord, kDedupAlice, 0, {{101, 4}, {102, 0}}, 1},
      {kEnginesReq, kDedupAlice, 101, {{101, 4}}, 0},
      {kEnginesReq, kDedupBob, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " user " + std::to_string(c.user) + " store " + std::to_string(c.store));
    // Capturing starts before the request is sent, since the log line checked below is written
    // while it is handled.
    mm::log::Capture capture;
    long long maintenance = -1;
    EXPECT_EQ(records<EVGui::DDBEnginesResp>(ask(c.code, c.user, enginesRequest(0, c.store)), 30, &maintenance),
              c.engines);
    EXPECT_EQ(maintenance, c.maintenance);
    EXPECT_TRUE(capture.contains("******** Get DDB Engines for user [" + std::to_string(c.user) +
                                 "],  Property Level [1], Storagepolicy Id [0],  Copy Id [0], SIDBStoreId [" +
                                 std::to_string(c.store) + "], flags [7]**********"));
  }
}

// In the body, x = 3 gives abs(-9223372036854775805 - 3), that is abs(-9223372036854775808), which
// has no 64-bit result. Rows 1 and 2 give 2 instead, so the failure comes in the middle of the
// read and not before the first row.
TEST_F(DedupReports, EnginesReadBeforeAFailedReadAreAnswered) {
  // The third row fails as it is read (abs of the smallest integer).
  ScopedBody body("MMGetDDBEngines",
                  mm::test::enginesBody("(1), (2), (3)", {{1, "CASE WHEN x = 3 THEN abs(-9223372036854775805 - x) "
                                                              "ELSE 2 END"},
                                                          {2, "x"}}));
  mm::log::Capture capture;
  long result = 0;
  const std::string text = ask(kEnginesReq, kDedupAlice, enginesRequest(0, 0), &result);
  EXPECT_EQ(result, 0);
  // Records come back as store id and field 1, so the two good rows are {1, 2} and {2, 2}. The
  // engines report keeps what it read before the error, unlike the details and partition reports,
  // which give no partial answer.
  EXPECT_EQ(records<EVGui::DDBEnginesResp>(text, 1), (std::vector<std::pair<long long, long long>>{{1, 2}, {2, 2}}));
  EXPECT_TRUE(capture.contains("Error retrieving ddb engines with error"));
}

// 0x100000065 is 4294967296 + 101, so its low 32 bits name store 101, which alice may see. Cutting
// the id would answer with that store; the request must get a generic response with -1 instead.
TEST_F(DedupReports, EnginesRequestValueThatDoesNotFitIsRefused) {
  long result = 0;
  const std::string text = ask(kEnginesReq, kDedupAlice, enginesRequest(0, 0x100000065LL), &result);
  EVGui::GenericResp answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  EXPECT_EQ(answer.getInt(1), -1);
}

// Details: the inputs chosen from the first store of the list; the user
// from the request context.
TEST_F(DedupReports, DetailsAskForOneStoreOnlyWhenTheFirstOfTheListIsNamed) {
  // The body answers its inputs: level in field 1, store in 2, flags in 26,
  // user in 29, storage policy in 31, copy in 32.
  ScopedBody body("MMGetDDBEngines",
                  mm::test::enginesBody("(1)", {{1, "?2"}, {2, "?5"}, {26, "?6"}, {28, "?1"}, {30, "?3"}, {31, "?4"}}));
  // Column numbers in the body and field numbers in the record agree at 1, 2 and 26 but not
  // further on: column 28 is read in field 29, 30 in 31 and 31 in 32.
  struct Case {
    std::vector<long long> stores;
    long long level, store, flags;
  };
  // Only a positive first id selects one store. {12, 0} gives level 30, store 12 and flags 15866,
  // while {0, 12} is treated like an empty list, with level 1, store 0 and flags 0: the 12 behind
  // the zero is not looked at. A negative first id counts as none.
  const Case cases[] = {{{}, 1, 0, 0}, {{0, 12}, 1, 0, 0}, {{-5}, 1, 0, 0}, {{12, 0}, 30, 12, 15866}};
  for (const unsigned long long code : {kDetailsReq, kDetailsRecord}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(code) + " stores " + std::to_string(c.stores.size()));
      EVGui::DedupDatabasesResp response;
      ASSERT_EQ(response.unserialize(ask(code, kDedupBob, detailsRequest(c.stores))), 0);
      ASSERT_NE(response.findList(1), nullptr);
      // The body returns a single row, so exactly one record must come back before it is read with
      // at(0).
      ASSERT_EQ(response.findList(1)->size(), 1u);
      const VLMessageBase& r = response.findList(1)->at(0);
      // The six inputs are compared as one vector, so a mismatch prints them all. Policy 1 and
      // copy 11 are expected in every case, with or without a store, and the user is the one
      // dispatched, since the request carries none.
      EXPECT_EQ(std::vector<long long>({r.getint64(1), r.getint64(2), r.getint64(26), r.getint64(29),
                                        r.getint64(31), r.getint64(32)}),
                std::vector<long long>({c.level, c.store, c.flags, kDedupBob, 1, 11}));
    }
  }
}

TEST_F(DedupReports, DetailsOfTheRealProcedureAndAFailedRead) {
  const std::vector<std::pair<long long, long long>> stores = {{101, 4}};
  // Runs against the real procedure, before the body is replaced below; field 23 holds the number
  // of partitions, 4 for store 101.
  EXPECT_EQ(records<EVGui::DedupDatabasesResp>(ask(kDetailsReq, kDedupAlice, detailsRequest({101})), 23), stores);

  ScopedBody broken("MMGetDDBEngines", ScopedBody::kBroken);
  mm::log::Capture capture;
  // Kept for comparison: after a failed read the text must still be the request, unchanged, with a
  // result of 0. The failure shows only in the log.
  const std::string request = mm::test::xml(detailsRequest({101}));
  long result = 0;
  EXPECT_EQ(ask(kDetailsReq, kDedupAlice, detailsRequest({101}), &result), request);
  EXPECT_EQ(result, 0);
  // The general error must be logged exactly once. The second message must name the inputs, with
  // level 30 because the list begins with store 101.
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Error occurred while retreiving the info for dedup report."), 1);
  EXPECT_TRUE(capture.contains("MMGetDDBEngines for PropertyLevel [30] StoragePolicy [1] copy [11] SIDBStoreId [101] "
                               "failed with error"));
}

// Partitions: online state, flags, offline reasons, constant fields.
TEST_F(DedupReports, PartitionsCarryTheirStateFlagsAndOfflineReasons) {
  // The store's flag 4 must appear in the flags of each of its partitions, combined with the
  // partition's own: 1001 has 1 and reports 5, the others have none and report 4.
  db.exec("UPDATE IdxSIDBStore SET flags = 4 WHERE SIDBStoreId = 101");
  db.exec("UPDATE IdxSIDBSubStore SET flags = 1 WHERE SubStoreId = 1001");
  // Status 1 does not take the partition offline: 1003 is expected with online 1 and yet with a
  // reason text.
  db.exec("UPDATE IdxSIDBSubStore SET Status = 1 WHERE SubStoreId = 1003");
  // Partition 1002 has an access path of its own that is disabled.
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 2}, {"IdxCacheId", 1}, {"ClientId", 9}, {"Path", "/ddb/p2"},
                              {"Enabled", 0}, {"SoftState", 1}});
  // Only 1002 moves to the disabled path, so it alone is expected offline, with a reason and with
  // "/ddb/p2" as its path.
  db.exec("UPDATE IdxSIDBSubStore SET IdxAccessPathId = 2 WHERE SubStoreId = 1002");
  struct Row {
    long long subStore, online, flags;
    bool reason;
  };
  // The rows are matched by position, so the report must list the partitions in ascending id
  // order.
  const Row expected[] = {{1001, 1, 5, false}, {1002, 0, 4, true}, {1003, 1, 4, true}, {1004, 1, 4, false}};
  for (const unsigned long long code : {kSubStoresReq, kSubStoresRecord}) {
    EVGui::SubStoreListReq request;
    request.setInt(2, 101);
    EVGui::SubStoreListResp response;
    ASSERT_EQ(response.unserialize(ask(code, kDedupBob, request)), 0);
    ASSERT_NE(response.findList(1), nullptr);
    // Has to stop the test on a mismatch, because the loop below indexes the list up to the
    // expected size.
    ASSERT_EQ(response.findList(1)->size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
      const VLMessageBase& r = response.findList(1)->at(i);
      const Row& e = expected[i];
      SCOPED_TRACE(e.subStore);
      EXPECT_EQ(r.getint64(3), e.subStore);
      EXPECT_EQ(r.getint64(30), e.online);
      EXPECT_EQ(r.getint64(33), e.flags);
      // The reason field must be absent, not merely empty, when there is nothing to report, and
      // must hold text when it is present.
      EXPECT_EQ(r.isSet(36), e.reason);
      if (e.reason) {
        EXPECT_FALSE(r.getText(36).empty());
      }
      // Presence is checked apart from the value, so that a zero that was sent is told from a
      // field left out.
      EXPECT_TRUE(r.isSet(20) && r.isSet(21));
      EXPECT_EQ(r.getint64(20) + r.getint64(21), 0);
      ASSERT_NE(r.findObject(4), nullptr);
      EXPECT_EQ(r.findObject(4)->getText(2), "ma9");
      EXPECT_EQ(r.getText(5), e.subStore == 1002 ? "/ddb/p2" : "/ddb/p1");
      EXPECT_NE(r.findObject(34), nullptr);
      EXPECT_NE(r.findObject(35), nullptr);
    }
  }
}

// Under each of these codes an empty text is answered with a generic response carrying 157, while
// the dispatcher itself still returns 0.
TEST_F(DedupReports, AnEmptyRequestIsAnsweredWithTheFailureResponse) {
  for (const unsigned long long code :
       {kEnginesReq, kEnginesRecord, kDetailsReq, kDetailsRecord, kSubStoresReq, kSubStoresRecord}) {
    SCOPED_TRACE(code);
    std::string text;
    EXPECT_EQ(mm::test::dispatchXml(mgr, code, kDedupAlice, text), 0);
    EVGui::GenericResp failure;
    ASSERT_EQ(failure.unserialize(text), 0) << text;
    EXPECT_EQ(failure.getInt(1), 157);
  }
}

// The stored text is a tag that is never closed. It belongs to 1002, the second of four
// partitions, so 1001 could already have been filled in; the report must still give no partial
// list and leave the request text in place, with one error logged.
TEST_F(DedupReports, APartitionStatisticsTextThatDoesNotParseEndsTheReport) {
  db.insert("IdxSIDBSubStoreStats", {{"SubStoreId", 1002}, {"MaxValuesStats", "<EVGui_SubStoreStatistics"}});
  EVGui::SubStoreListReq request;
  request.setInt(2, 101);
  mm::log::Capture capture;
  EXPECT_EQ(ask(kSubStoresReq, kDedupAlice, request), mm::test::xml(request));
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Error occurred while retreiving the info for dedup report."), 1);
}

// The widening of 32-bit columns: -1 is sent as 4294967295 in the fields a
// record carries unsigned, as -1 in the others.
TEST(DedupRecords, MinusOneWidensBySignInEachRecord) {
  // This is 2^32 - 1, what the 32 bits of -1 give when they are read as unsigned before widening.
  // Widening the signed value directly keeps -1, so the order of the two conversions decides the
  // result.
  constexpr long long kUnsignedMinusOne = 4294967295LL;
  MMGetDDBEngines_t engine;
  engine.o_jobCount = -1;
  engine.o_pendingLogicalPruning = -1;
  engine.o_spId = -1;
  engine.o_CreatedTime = -1;
  engine.o_DDB_LastVerifiedOn = -1;
  engine.o_retentionDaysForCopy = -1;
  EVGui::DDBEngines engines;
  mm::dedup::fillEngine(engine, engines);
  EXPECT_EQ(engines.getint64(19), kUnsignedMinusOne);
  EXPECT_EQ(engines.getint64(17), -1);
  EXPECT_EQ(engines.getint64(36), kUnsignedMinusOne);
  EXPECT_EQ(engines.getint64(47), kUnsignedMinusOne);
  EXPECT_EQ(engines.getint64(21), -1);
  ASSERT_NE(engines.findObject(5), nullptr);
  EXPECT_EQ(engines.findObject(5)->getInt(1), kUnsignedMinusOne);

  EVGui::DDBDetails details;
  // The same engine row goes through the second filler, because each record has its own choice of
  // signed and unsigned fields. A change to the widening in one filler must not be carried over to
  // the other unchecked.
  mm::dedup::fillDetails(engine, mm::dedup::DetailsFor::Report, details);
  EXPECT_EQ(details.getint64(12), kUnsignedMinusOne);
  EXPECT_EQ(details.getint64(11), kUnsignedMinusOne);
  EXPECT_EQ(details.getint64(42), -1);  // signed in this record
  EXPECT_EQ(details.getint64(39), -1);

  MMGetSIDBStoreAndSubStoreInfo_t partition;
  partition.o_clientId = -1;
  // The value is 2^32 + 1, so a cut to 32 bits would leave 1 and the check of field 13 would catch
  // it.
  partition.o_subStoreLastSnapJobId = 4294967297LL;  // a job id is kept whole, past 32 bits
  partition.o_FreeDiskSpaceMB = -1;
  partition.o_maxNumOfAFsInSecFile = -1;
  // An empty statistics element that parses. Both texts need one, since fillSubStore must return 0
  // here and the partition report ends on a statistics text it cannot parse.
  const char stats[] = "<EVGui_SubStoreStatistics/>";
  // Each pointer gets a new[] buffer of its own, so the two members never share one. sizeof counts
  // the terminating zero, so the copy is a complete C string.
  for (char** text : {&partition.o_maxValuesSubStoreStats, &partition.o_minValuesSubStoreStats}) {
    *text = new char[sizeof stats];
    std::memcpy(*text, stats, sizeof stats);
  }
  EVGui::SubStore subStore;
  // Must stop the test when it fails, as the fields read below mean something only after a
  // successful fill.
  ASSERT_EQ(mm::dedup::fillSubStore(partition, mm::dedup::SubStoreFor::Report, 0, subStore), 0);
  ASSERT_NE(subStore.findObject(4), nullptr);
  EXPECT_EQ(subStore.findObject(4)->getInt(1), kUnsignedMinusOne);
  EXPECT_EQ(subStore.getint64(13), 4294967297LL);
  EXPECT_EQ(subStore.getint64(11), -1);
  EXPECT_EQ(subStore.getint64(41), -1);
}

}  // namespace
