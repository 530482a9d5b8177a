// The NFS cache of a media agent: the read (0x1e5e4d0f) field by field and
// the change (0x1e38c282) with its id check, its work-queue request and
// its commit only once the queue took a changed directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaAgentSettingsFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/mm/KVMMDBbase.h"
#include "support/ScopedBody.h"

namespace {

using mm::request::locText;
using mm::test::MediaAgentSettingsTest;

// Requests built here are sent as text through the XML dispatcher to the fixture's seeded
// database, and the parsed replies are compared with the rows left in MMNFSCache and WorkQueue.
// The fixture seeds no cache row, so a test that needs one calls cache() before it sends anything.
// get() and set() wrap the two request types, and stored() reads the row back so that a reply can
// be checked against what was really kept. After a change the tests also check that no transaction
// stays open.
constexpr unsigned long long kGet = 0x1e5e4d0f;
constexpr unsigned long long kSet = 0x1e38c282;

class MediaAgentSettingsNfs : public MediaAgentSettingsTest {
 protected:
  // ENABLED and REASON go into the row unaltered, so a test can store values such as 5 or -1 and
  // see how the read maps them.
  void cache(int enabled, int reason, const std::string& directory = "/nfs") {
    // The total space, 2 to the power 40, does not fit in 32 bits, so a read that narrowed it
    // would not give the same number back.
    db.insert("MMNFSCache", {{"ClientId", 1}, {"IsEnabled", enabled}, {"CacheDirectory", directory},
                             {"TotalSpace", int64_t{1} << 40}, {"CacheSpace", 300}, {"FreeSpace", 200},
                             {"PruneHighWaterMark", 90}, {"OfflineReason", reason}, {"CacheSoftState", 2},
                             {"CacheFlags", 6}});
  }
  // The viewer, who holds no right, sends the request, so each successful read also shows that
  // reading needs no manage right.
  App::GetNFSCacheInformationResp get(long long id) {
    KvEntities::MediaAgentEntity mediaAgent;
    mediaAgent.setInt(0, id);
    mediaAgent.setText(1, "ma1");
    App::GetNFSCacheInformationReq request;
    request.setObject(1, mediaAgent);
    return read<App::GetNFSCacheInformationResp>(dispatch(kGet, request, kViewer));
  }
  // The status of a change of ID's cache to ENABLED at DIRECTORY by USER.
  std::pair<long long, std::string> set(long long id, int enabled, const std::string& directory, int user = kAdmin) {
    KvEntities::MediaAgentEntity mediaAgent;
    mediaAgent.setInt(0, id);
    mediaAgent.setText(1, "ma1");
    App::NFSCacheInformation settings;
    settings.setObject(1, mediaAgent);
    settings.setInt(2, enabled);
    settings.setText(4, directory);
    // The water mark 80 and the flags 3 differ from the 90 and 6 that cache() stores. A kept
    // change therefore shows in stored() even when the directory and the enabled state stay the
    // same.
    settings.setInt(8, 80);
    settings.setInt(11, 3);
    App::UpdateNFSCacheInformationReq request;
    request.setObject(1, settings);
    const auto reply = read<App::UpdateNFSCacheInformationResp>(dispatch(kSet, request, user));
    const VLMessageBase* status = reply.findObject(1);
    // A reply without a status gives -99, which no case expects, so the comparison fails instead
    // of a null pointer being read.
    if (status == nullptr) return {-99, ""};
    return {status->getInt(1), status->getText(2)};
  }
  std::string stored() {
    return value("SELECT IsEnabled || ',' || CacheDirectory || ',' || PruneHighWaterMark || ',' || CacheFlags FROM "
                 "MMNFSCache WHERE ClientId = 1");
  }
};

TEST_F(MediaAgentSettingsNfs, ReadGivesEveryFieldAndNothingForAMediaAgentWithoutACache) {
  {
    // A media agent without a row is no error: the status is 0 and field 2 stays unset.
    const auto reply = get(1);
    EXPECT_EQ(reply.findObject(1)->getInt(1), 0);
    EXPECT_FALSE(reply.isSet(2));
  }
  cache(5, 0);
  {
    const auto reply = get(1);
    EXPECT_EQ(reply.findObject(1)->getInt(1), 0);
    const VLMessageBase* info = reply.findObject(2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->findObject(1)->getInt(0), 1);
    EXPECT_EQ(info->getInt(2), 1);  // 5 reads as on
    EXPECT_EQ(info->getText(3), "");
    EXPECT_EQ(info->getText(4), "/nfs");
    EXPECT_EQ(info->getInt(5), int64_t{1} << 40);
    EXPECT_EQ(info->getInt(6), 300);
    EXPECT_EQ(info->getInt(7), 200);
    EXPECT_EQ(info->getInt(8), 90);
    EXPECT_EQ(info->getInt(10), 2);
    EXPECT_EQ(info->getInt(11), 6);
    EXPECT_EQ(info->getInt(12), 0);
  }
  // With the 5 above, this shows that the enabled state is not a plain test for nonzero: 5 reads
  // as 1, but -1 reads as 0.
  db.exec("UPDATE MMNFSCache SET IsEnabled = -1, OfflineReason = 2");
  {
    const auto reply = get(1);
    const VLMessageBase* info = reply.findObject(2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getInt(2), 0);
    std::string reason;
    // The expected text comes from the platform's own function for reason 2, so the test does not
    // depend on its wording.
    KVMMDBbase::getIndexCacheOfflineString(2, reason, 0);
    EXPECT_EQ(info->getText(3), reason);
    EXPECT_EQ(info->getInt(12), 2);
  }
}

TEST_F(MediaAgentSettingsNfs, ReadFailures) {
  // Without the table the query itself fails. That must answer -1 with a text, unlike the missing
  // row above, which answers 0.
  db.exec("DROP TABLE MMNFSCache");
  const auto reply = get(1);
  EXPECT_EQ(reply.findObject(1)->getInt(1), -1);
  EXPECT_EQ(reply.findObject(1)->getText(2), locText(0x230001e3, 0));
  EXPECT_FALSE(reply.isSet(2));
  const auto wide = get((1LL << 32) + 1);
  EXPECT_EQ(wide.findObject(1)->getInt(1), -1);
}

TEST_F(MediaAgentSettingsNfs, ChangeTable) {
  struct Case {
    const char* name;
    long long id;
    int enabled;
    std::string directory;
    int user;
    bool refuseQueue;
    std::pair<long long, std::string> status;
    std::string stored;
    std::vector<std::string> queued;  // kind|entityId|arguments
  };
  // This is the row cache(1, 0) writes, in the column order of stored(). A case that expects it
  // expects that nothing was changed.
  const std::string before = "1,/nfs,90,6";
  // The first case sends 7 and expects 1 in the row, so the enabled state is normalized before it
  // is stored. The case with id -3 is sent by the viewer, who would also fail the rights check;
  // the text about the id proves which check comes first.
  const Case cases[] = {
      {"directory unchanged: committed at once, nothing queued", 1, 7, "/nfs", kAdmin, false, {0, ""}, "1,/nfs,80,3",
       {}},
      {"directory changed: one token-25 request with the directory as sent, then committed", 1, 0, "/Nfs new", kAdmin,
       false, {0, ""}, "0,/Nfs new,80,3",
       {R"(25|1|{"flags":[false,false,false],"text":"/Nfs new","value3":0})"}},
      {"the queue refuses: -1, none of the new settings kept", 1, 1, "/other", kAdmin, true,
       {-1, locText(0x230001e3, 0)}, before, {}},
      {"client id -3 is refused before the rights check", -3, 1, "/nfs", kViewer, false,
       {-1, locText(0x5500053b, 0, "MediaAgent Id:[-3]")}, before, {}},
      {"a user who may not manage the media agent", 1, 1, "/other", kViewer, false, {-1, locText(0x23000756, 0)},
       before, {}},
      {"the operator may", 1, 1, "/nfs", kOperator, false, {0, ""}, "1,/nfs,80,3", {}},
  };
  // All cases share one database, so each starts by removing the rows and triggers of the one
  // before. Both triggers are dropped because refuseWrites() makes one for INSERT and one for
  // UPDATE.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM MMNFSCache");
    db.exec("DELETE FROM WorkQueue");
    db.exec("DROP TRIGGER IF EXISTS refuse_WorkQueue_INSERT");
    db.exec("DROP TRIGGER IF EXISTS refuse_WorkQueue_UPDATE");
    cache(1, 0);
    // The triggers are made after the clean-up, which would drop them, and before the request they
    // are to disturb.
    if (c.refuseQueue) refuseWrites(db, "WorkQueue");
    EXPECT_EQ(set(c.id, c.enabled, c.directory, c.user), c.status);
    EXPECT_EQ(stored(), c.stored);
    std::vector<std::string> queued;
    for (const auto& row : db.exec("SELECT kind, entityId, arguments FROM WorkQueue ORDER BY id").rows)
      queued.push_back(mm::db::asText(row[0]) + "|" + mm::db::asText(row[1]) + "|" + mm::db::asText(row[2]));
    EXPECT_EQ(queued, c.queued);
    // A refused change must close its transaction too; one left open would reach into the next
    // case.
    EXPECT_EQ(mm::db::openTranCount(), 0u);
  }
}

TEST_F(MediaAgentSettingsNfs, NoRowFromTheProcedureIsAFailure) {
  // A procedure that stores the settings but answers no row: the change is
  // not reported stored, and nothing of it is kept.
  cache(1, 0);
  // The UPDATE in this body really runs, while WHERE 0 makes the SELECT give no row. The old
  // values found afterwards can therefore only come from a rollback.
  mm::test::ScopedBody noRow("MMSetNFSCacheInfo",
                             "UPDATE MMNFSCache SET IsEnabled = ?2, CacheDirectory = ?3, PruneHighWaterMark = ?4, "
                             "CacheFlags = ?5 WHERE ClientId = ?1;\n"
                             "SELECT 0 AS o_CacheDirectoryChanged WHERE 0");
  EXPECT_EQ(set(1, 0, "/other"), std::make_pair(-1LL, locText(0x230001e3, 0)));
  EXPECT_EQ(stored(), "1,/nfs,90,6");
  EXPECT_EQ(db.count("WorkQueue"), 0);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

}  // namespace
