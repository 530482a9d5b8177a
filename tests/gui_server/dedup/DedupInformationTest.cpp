// The information page of a deduplication store and the move status of its
// partitions through the XML dispatcher, and the storage policy of a store
// for outside callers, on the store fixture of DedupReportsFixture.h: the
// status of a store from its offline partitions and its own offline flag,
// the page refused for a user who does not see the store, and the move
// status document passed through from the procedure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DedupReportsFixture.h"
#include "libraries/LibraryViewsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::kDedupAlice;
using mm::test::kDedupBob;
using mm::test::ScopedBody;

constexpr unsigned long long kInformation = 0x0dcf4495;
constexpr unsigned long long kMoveStatus = 0x0d4a5886;

class DedupInformation : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addDedupReportsFixture(db); }

  std::string ask(int user, long long store) {
    EVGui::GetDedupDatabaseInformationReq request;
    EVGui::DedupStore named;
    named.setInt(2, store);
    request.setObject(1, named);
    std::string text = mm::test::xml(request);
    EXPECT_EQ(mm::test::dispatchXml(mgr, kInformation, user, text), 0);
    return text;
  }

  EvMediaMgr mgr;
};

TEST_F(DedupInformation, StatusFromOfflinePartitionsAndTheStoresOwnFlag) {
  // Partition 1004 has an access path of its own, switched by the cases.
  db.insert("IdxAccessPath", {{"IdxAccessPathId", 2}, {"IdxCacheId", 1}, {"ClientId", 9}, {"Path", "/ddb/p2"},
                              {"Enabled", 1}, {"SoftState", 1}});
  db.exec("UPDATE IdxSIDBSubStore SET IdxAccessPathId = 2 WHERE SubStoreId = 1004");
  struct Case {
    int pathEnabled, storeFlags;
    long long status;
    std::string text;
  };
  const Case cases[] = {
      {0, 0, 1, "3 of 4  partitions online"},
      {0, 0x100000, 0, "Offline"},
      {1, 0, 1, "Online"},
      {1, 0x100000, 0, "Offline"},  // the store's flag decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.storeFlags));
    db.exec("UPDATE IdxAccessPath SET Enabled = " + std::to_string(c.pathEnabled) + " WHERE IdxAccessPathId = 2");
    db.exec("UPDATE IdxSIDBStore SET flags = " + std::to_string(c.storeFlags) + " WHERE SIDBStoreId = 101");
    EVGui::GetDedupDatabaseInformationResp response;
    const std::string text = ask(kDedupAlice, 101);
    ASSERT_EQ(response.unserialize(text), 0) << text;
    const VLMessageBase* information = response.findObject(1);
    ASSERT_NE(information, nullptr);
    const VLMessageBase* store = information->findObject(1);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getint64(56), c.status);
    EXPECT_EQ(*store->getstringByRef(45), c.text);
    EXPECT_EQ(store->getint64(2), 101);
    EXPECT_EQ(store->getstringByRef(18), nullptr);
    EXPECT_FALSE(store->isSet(38 /* field of position 53 */));
    const VLMessageBase* policy = information->findObject(3);
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(policy->getInt(0), 1);
    EXPECT_EQ(policy->getText(1), "policy one");
    const MessageList* partitions = information->findList(2);
    ASSERT_NE(partitions, nullptr);
    ASSERT_EQ(partitions->size(), 4u);
    for (const VLMessageBase& p : *partitions) EXPECT_FALSE(p.isSet(40) || p.isSet(41));
    EXPECT_EQ(partitions->at(3).getint64(30), c.pathEnabled);
  }
}

TEST_F(DedupInformation, AStoreTheUserDoesNotSeeOrWithoutPartitions) {
  KVGui::GenericResp refused;
  const std::string text = ask(kDedupBob, 101);
  ASSERT_EQ(refused.unserialize(text), 0) << text;
  EXPECT_EQ(refused.getInt(1), -1);
  EXPECT_EQ(refused.getText(2), mm::request::locText(0x230001e3, 0));

  EVGui::GetDedupDatabaseInformationResp response;
  ASSERT_EQ(response.unserialize(ask(kDedupAlice, 102)), 0);
  ASSERT_NE(response.findObject(1), nullptr);
  EXPECT_EQ(response.findObject(1)->findList(2), nullptr);
  EXPECT_EQ(*response.findObject(1)->findObject(1)->getstringByRef(45), "Online");
}

TEST_F(DedupInformation, MoveStatusAnswersTheProceduresTextBehindADeclaration) {
  const std::string declaration = "<?xml version='1.0' encoding='utf-8' ?>";
  EVGui::sidbSubStoreMoveStatusReq request;
  request.setInt(1, 101);
  const std::string asked = mm::test::xml(request);
  struct Case {
    const char* body;
    std::string answer;
    long result;
    bool logged;
  };
  // An empty answer: the procedure gave nothing, so the request gets the
  // failure response (error 157) instead of no answer.
  const Case cases[] = {
      {"SELECT 'abc';", declaration + "abc", 0, false},
      {"SELECT ?1;", declaration + asked, 0, false},  // the request reaches the procedure unchanged
      {"SELECT '';", "", 0, false},
      {ScopedBody::kBroken, "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ScopedBody body("MM_getDdbMoveStatusOfSubStore", c.body);
    mm::log::Capture capture;
    std::string text = asked;
    EXPECT_EQ(mm::test::dispatchXml(mgr, kMoveStatus, kDedupBob, text), c.result);
    if (c.answer.empty()) {
      EVGui::GenericResp failure;
      ASSERT_EQ(failure.unserialize(text), 0) << text;
      EXPECT_EQ(failure.getInt(1), 157);
    } else {
      EXPECT_EQ(text, c.answer);
    }
    EXPECT_EQ(capture.count(mm::log::Level::Error, "MM_getDdbMoveStatusOfSubStoreProc returned error[-1]."),
              c.logged ? 1 : 0);
  }
  // The procedure itself: the store's four partitions, none moving.
  std::string text = asked;
  EXPECT_EQ(mm::test::dispatchXml(mgr, kMoveStatus, kDedupBob, text), 0);
  ASSERT_EQ(text.rfind(declaration, 0), 0u) << text;
  EVGui::sidbSubStoreMoveStatusResp moves;
  ASSERT_EQ(moves.unserialize(text.substr(declaration.size())), 0) << text;
  ASSERT_NE(moves.findList(1), nullptr);
  EXPECT_EQ(moves.findList(1)->size(), 4u);
}

TEST_F(DedupInformation, StoragePolicyOfAStore) {
  struct Case {
    int store, policy;
    std::string name;
    int copy;
  };
  const Case cases[] = {{101, 1, "policy one", 11}, {999, 0, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    int policy = -1, copy = -1;
    std::string name = "stale";
    mgr.GetStoragePolicyInformationFromSIDBStore(c.store, policy, name, copy);
    EXPECT_EQ(std::make_tuple(policy, name, copy), std::make_tuple(c.policy, c.name, c.copy));
  }
}

}  // namespace
