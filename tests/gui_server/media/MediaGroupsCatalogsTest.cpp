// Tape catalogs through the XML dispatcher and the host's entry: the
// re-catalog mark and move with its rights, the catalog contents from
// result files (grouping, chosen record, chunk sequence, names, a field
// passed through), the chunk sequence check and the tape import question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "MediaGroupsFixture.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::test::TestDb;

constexpr int kOperator = mm::test::kGroupsOperator;
constexpr int kNobody = mm::test::kGroupsNobody;

class TapeCatalogs : public mm::test::DbTest {
 protected:
  void SetUp() override {
    mm::test::addMediaGroupsFixture(db);
    folder_ = std::filesystem::path(db.path()).parent_path() / "jobResults";
    std::filesystem::create_directories(folder_);
    db.insert("APP_Client", {{"id", 2}, {"name", std::string("central")}, {"jobResultDir", folder_.string()}});
  }

  long dispatch(unsigned long long code, int user, std::string& text) {
    return mm::test::dispatchXml(mgr, code, user, text);
  }
  // A result file for MEDIAID holding RECORDS as attribute texts.
  void resultFile(int mediaId, const std::vector<std::string>& records) {
    MediaManager::MediaCatalogInfoRespList list;
    for (const std::string& attributes : records) {
      MediaManager::MediaCatalogInfoResp record;
      ASSERT_EQ(record.unserialize("<MediaManager_MediaCatalogInfoResp " + attributes + "/>"), 0) << attributes;
      list.list(1)->append(record);
    }
    const auto dir = folder_ / "TapeCatalog" / std::to_string(mediaId);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "TapeCatMediaInfo.txt") << mm::test::xml(list);
  }
  std::string contents(std::vector<int> media) {
    MediaManager::CatalogmediaListResp request;
    for (int m : media) request.numbers(1)->push_back(m);
    std::string text = mm::test::xml(request);
    dispatch(0x0a000029, kOperator, text);
    return text;
  }

  std::filesystem::path folder_;
  EvMediaMgr mgr;
};

TEST_F(TapeCatalogs, ContentsPickOneRecordPerKeyAndCheckItsChunks) {
  // Key 7: two media; the record ending on chunk 9 stands, its ranges 1-5
  // and 6-9 chain.  Key 3: 1-5 and 7-9 leave a gap: complete becomes 0.
  // Key 5: every record ends at chunk 0: the first stays.
  resultFile(201, {"f10=\"7\" f54=\"1\" f55=\"5\" f20=\"1\" f30=\"6\" f35=\"7\" f2=\"kept\"",
                   "f10=\"3\" f54=\"1\" f55=\"5\" f20=\"1\"", "f10=\"5\" f54=\"0\" f55=\"0\" f2=\"first\""});
  resultFile(202, {"f10=\"7\" f54=\"6\" f55=\"9\" f20=\"1\" f30=\"6\" f35=\"99\" f2=\"chosen\"",
                   "f10=\"3\" f54=\"7\" f55=\"9\" f20=\"1\"", "f10=\"5\" f54=\"0\" f55=\"0\" f2=\"second\""});
  const std::string text = contents({201, 202, 203});
  MediaManager::MediaCatalogInfoRespList answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  const MessageList* records = answer.findList(1);
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->size(), 3u);
  // Ascending keys.
  EXPECT_EQ(records->at(0).getInt(10), 3);
  EXPECT_EQ(records->at(0).getInt(20), 0);
  EXPECT_EQ(records->at(1).getInt(10), 5);
  EXPECT_EQ(records->at(1).getText(2), "first");
  const VLMessageBase& seven = records->at(2);
  EXPECT_EQ(seven.getText(2), "chosen");  // a field the request does not name passes through
  EXPECT_EQ(seven.getInt(20), 1);
  EXPECT_EQ(seven.getText(31), "Gold");
  EXPECT_EQ(seven.getText(36), "Not named");
}

TEST_F(TapeCatalogs, ContentsWithoutFilesOrFolder) {
  EXPECT_EQ(contents({201}), "<MediaManager_MediaCatalogInfoRespList/>");
  // An empty job results folder: nothing read, the request text unchanged.
  db.exec("UPDATE APP_Client SET jobResultDir = '' WHERE id = 2");
  MediaManager::CatalogmediaListResp request;
  request.numbers(1)->push_back(201);
  std::string text = mm::test::xml(request);
  const std::string sent = text;
  dispatch(0x0a000029, kOperator, text);
  EXPECT_EQ(text, sent);
}

// An empty request is answered with the dispatcher's failure response, with
// or without a job results folder (it would otherwise get no response at
// all); a request that does not parse comes back as it was sent.
TEST_F(TapeCatalogs, AnUnreadableRequestKeepsItsTextAndAnEmptyOneIsAnswered) {
  for (const char* folder : {"set", ""}) {
    SCOPED_TRACE(folder);
    if (*folder == '\0') db.exec("UPDATE APP_Client SET jobResultDir = '' WHERE id = 2");
    std::string text;
    dispatch(0x0a000029, kOperator, text);
    EVGui::GenericResp failure;
    ASSERT_EQ(failure.unserialize(text), 0) << text;
    EXPECT_EQ(failure.getInt(1), 157);
    text = "<MediaManager_CatalogmediaListResp";
    dispatch(0x0a000029, kOperator, text);
    EXPECT_EQ(text, "<MediaManager_CatalogmediaListResp");
  }
}

// A media id past 32 bits is refused, never cut to medium 201 whose file
// is there: no file is read and the request text comes back unchanged.
TEST_F(TapeCatalogs, ContentsOfAMediaIdThatDoesNotFitAreRefused) {
  resultFile(201, {"f10=\"7\" f54=\"1\" f55=\"5\""});
  for (const int64_t id : {(int64_t{1} << 32) + 201, int64_t{-1} << 40}) {
    MediaManager::CatalogmediaListResp request;
    request.numbers(1)->push_back(201);
    request.numbers(1)->push_back(id);
    std::string text = mm::test::xml(request);
    const std::string sent = text;
    dispatch(0x0a000029, kOperator, text);
    EXPECT_EQ(text, sent) << id;
  }
}

TEST_F(TapeCatalogs, ChunkSequence) {
  const struct {
    std::map<uint64_t, uint64_t> chunks;
    uint64_t highest;
    bool inSequence;
  } cases[] = {
      {{{1, 5}, {6, 9}}, 9, true},
      {{{1, 5}, {7, 9}}, 9, false},
      {{{1, 5}, {6, 2}}, 5, false},  // leads back: ends
      {{{1, 1}}, 1, true},
      {{}, 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(mgr.isChunkNumInSequence(c.chunks, c.highest), c.inSequence) << c.highest;
}

TEST_F(TapeCatalogs, RecatalogMarksAndMovesIntoCatalogMedia) {
  const struct {
    const char* name;
    int user;
    std::vector<int64_t> media;
    int64_t markOnly;
    int64_t error;  // -1: no error field
    std::vector<int64_t> extendedAttributes;  // of 201, 202 afterwards
    std::vector<int64_t> groups;
  } cases[] = {
      {"mark and move", kOperator, {201, 202}, 0, -1, {1, 1}, {26, 26}},
      {"move only", kOperator, {201}, 5, -1, {0, 0}, {26, 23}},
      {"no right: nothing changed", kNobody, {201, 202}, 0, 311, {0, 0}, {20, 23}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    mm::test::addMediaGroupsFixture(fresh);
    MediaManager::MarkReCatalogMediaReq request;
    for (int64_t m : c.media) request.numbers(1)->push_back(m);
    request.setInt(2, c.markOnly);
    std::string text = mm::test::xml(request);
    EvMediaMgr fresher;
    mm::test::dispatchXml(fresher, 0x0a00002b, c.user, text);
    MediaManager::MarkReCatalogMediaResp answer;
    ASSERT_EQ(answer.unserialize(text), 0) << text;
    EXPECT_EQ(answer.isSet(1) ? answer.getInt(1) : -1, c.error);
    for (size_t i = 0; i < 2; ++i) {
      const auto row = fresh.rows("SELECT ExtendedAttributes, SpareGroupId FROM MMMedia WHERE MediaId = ?1",
                                  {int64_t{201 + static_cast<int>(i)}});
      EXPECT_EQ(mm::db::asInt(row[0][0]), c.extendedAttributes[i]);
      EXPECT_EQ(mm::db::asInt(row[0][1]), c.groups[i]);
    }
  }
}

TEST_F(TapeCatalogs, RecatalogStopsAtALibraryWithoutCatalogGroupAndChangesNothing) {
  db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
  db.insert("MMMedia", {{"MediaId", 301}, {"LibraryId", 13}, {"BarCode", std::string("B301")}});
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kOperator},
                                {"RightId", mm::security::kRightAdminister}, {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", 13}, {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  MediaManager::MarkReCatalogMediaReq request;
  for (int64_t m : {201, 301, 202}) request.numbers(1)->push_back(m);
  std::string text = mm::test::xml(request);
  dispatch(0x0a00002b, kOperator, text);
  MediaManager::MarkReCatalogMediaResp answer;
  ASSERT_EQ(answer.unserialize(text), 0);
  EXPECT_EQ(answer.getInt(1), 100);
  // The failure undoes the medium marked and moved before it.
  EXPECT_EQ(db.count("MMMedia", "MediaId = 201 AND SpareGroupId = 20 AND ExtendedAttributes = 0"), 1);
  EXPECT_EQ(db.count("MMMedia", "MediaId = 301 AND ExtendedAttributes = 0"), 1);
  EXPECT_EQ(db.count("MMMedia", "MediaId = 202 AND SpareGroupId = 23"), 1);
}

TEST_F(TapeCatalogs, TapeImportQuestion) {
  // Managing the library is asked (administering it is not enough).
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kOperator},
                                {"RightId", mm::security::kRightManage}, {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", 12}, {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  const struct {
    int user;
    int64_t allowed;
  } cases[] = {{kOperator, 1}, {kNobody, 0}};
  for (const auto& c : cases) {
    MediaManager::IsTapeCatalogAllowedReq request;
    request.setInt(1, 12);
    std::string text = mm::test::xml(request);
    const auto run = mm::test::callHost(mgr, "EvMediaMgr::isTapeImportAllowed", c.user, [](MessageInfo&) {}, nullptr,
                                        0, &text);
    MediaManager::IsTapeCatalogAllowedResp answer;
    ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
    EXPECT_EQ(answer.getInt(1), c.allowed);
    EXPECT_EQ(answer.getText(2).empty(), c.allowed == 1);
  }
}

}  // namespace
