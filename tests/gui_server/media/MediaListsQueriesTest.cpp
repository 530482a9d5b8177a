// The media queries: the search by barcode or unique id, the media of jobs
// (job id texts, restore jobs, a quote in a job id, mount path media), the
// erasable media of a library, the media a drive can use, and the raw media
// prediction's recorded calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "MediaListsFixture.h"
#include "platform/effects/Family.h"
#include "platform/log/LogSink.h"
#include "platform/net/ElementRequestWriter.h"
#include "support/PlatformRecords.h"

namespace {

using mm::test::elementsOf;
using mm::test::idsText;
using mm::test::idText;
using mm::test::ReplyElement;
using mm::test::typesOf;
using mm::test::words;

class MediaQueries : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addMediaListsFixture(db); }

  // A lookup whose words are followed by texts at fixed offsets after the
  // words (offset 8 is the body's first byte).
  mm::test::HostCallRun withTexts(const char* handler, std::vector<unsigned int> words,
                                  std::vector<std::pair<size_t, std::string>> texts) {
    return mm::test::lookup(mgr, handler, words, [&](MessageInfo& info) {
      for (const auto& [offset, text] : texts) std::memcpy(info.body + offset - 8, text.data(), text.size());
    });
  }
  std::vector<ReplyElement> mediaForJobs(const std::string& jobIds, unsigned int copyWord, unsigned int policyWord,
                                         const std::string& name = "") {
    return elementsOf(withTexts("EvMediaMgr::onMsgGetMediaForJob", {0, copyWord, policyWord, 0},
                                {{16, name}, {272, jobIds}}),
                      8254);
  }
  static std::vector<std::string> all(const std::vector<ReplyElement>& elements, uint32_t type) {
    std::vector<std::string> out;
    for (const auto& e : elements)
      if (e.first == type) out.push_back(e.second);
    return out;
  }

  EvMediaMgr mgr;
};

TEST_F(MediaQueries, SearchByBarcodeOrUniqueId) {
  struct Case {
    unsigned int mode;  // 0: by barcode
    std::string text;
    bool found;
  };
  const Case cases[] = {{0, "B101", true}, {0, "b101", true}, {1, "U101", true}, {1, "B101", false}, {0, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto elements =
        elementsOf(withTexts("EvMediaMgr::onMsgSearchMedia", {0, c.mode}, {{8, c.text}}), 8257);
    if (!c.found) {
      EXPECT_EQ(elements, (std::vector<ReplyElement>{{2052, words({1})}}));
      continue;
    }
    ASSERT_GT(elements.size(), 2u);
    EXPECT_EQ(elements[0], (ReplyElement{2250, idText(101, "B101")}));
    EXPECT_EQ(elements[1].first, 8230u);  // the properties follow
    EXPECT_EQ(elements.back(), (ReplyElement{2052, words({1})}));
  }
  // A search text that fills the body to its end without a NUL is read
  // within the body.
  const auto full = mm::test::lookup(mgr, "EvMediaMgr::onMsgSearchMedia", {0, 0}, [](MessageInfo& info) {
    std::memset(info.body, 'B', sizeof info.body);
  });
  EXPECT_EQ(elementsOf(full, 8257), (std::vector<ReplyElement>{{2052, words({1})}}));
}

class MediaForJobs : public MediaQueries {
 protected:
  // Job 5 wrote archive file 50 to medium 101 (copy 7); job 7 archive file
  // 70 to medium 103 (copy 7); medium 105 is a disk library's, its side on
  // mount path 3 "/disk/mp3", holding job 8's file 80.
  void SetUp() override {
    MediaQueries::SetUp();
    db.exec("DELETE FROM archChunkMapping");
    db.insert("MMMediaSide", {{"MediaSideId", 1030}, {"MediaId", 103}});
    db.insert("MMVolume", {{"VolumeId", 1030}, {"MediaId", 103}, {"MediaSideId", 1030}});
    db.insert("MMMedia", {{"MediaId", 105}, {"LibraryId", 1}, {"BarCode", std::string("MP3_V1")}});
    db.insert("MMMediaSide", {{"MediaSideId", 1050}, {"MediaId", 105}});
    db.insert("MMVolume", {{"VolumeId", 1050}, {"MediaId", 105}, {"MediaSideId", 1050}});
    db.insert("MMMountPath", {{"MountPathId", 3}, {"MountPathName", std::string("/disk/mp3")}, {"MediaSideId", 1050}});
    int chunk = 0;
    for (auto [file, job, volume] : {std::tuple{50, 5, 1010}, std::tuple{70, 7, 1030}, std::tuple{80, 8, 1050}}) {
      db.insert("archFile", {{"id", file}, {"domionId", 2}, {"jobId", job}});
      db.insert("archChunk", {{"id", ++chunk}, {"domionId", 2}, {"volumeId", volume}});
      db.insert("archChunkMapping", {{"archFileId", file}, {"domionId", 2}, {"archCopyId", 7}, {"archChunkId", chunk},
                                     {"chunkDomionId", 2}});
    }
  }
};

TEST_F(MediaForJobs, TwoJobsTheirMediaAndEachRecord) {
  const auto elements = mediaForJobs("5,7", 7, 6);
  EXPECT_EQ(all(elements, 2250), (std::vector<std::string>{idText(101, "B101"), idText(103, "B103")}));
  EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{8274, 8217, 2250, 2254, 9151, 8262, 2231, 8015, 2052,
                                                      8274, 8217, 2250, 2254, 9151, 8262, 2231, 8015, 2052}));
  EXPECT_EQ(elements[3].second, idsText(1, 40, "Slot 4"));
  EXPECT_EQ(elements[4].second, words({0, 0, -1}));
  EXPECT_EQ(elements[5].second, idText(1, "Tape Lib"));
  EXPECT_EQ(elements[6].second, idText(6, "Gold"));
  EXPECT_EQ(elements[7].second, idText(7, "Primary"));
  EXPECT_EQ(elements[8].second, words({0}));
}

TEST_F(MediaForJobs, CopyByNameAndTheFirstJobsTypeDecides) {
  // No copy word: the copy is found by its name in storage policy 6.
  EXPECT_EQ(all(mediaForJobs("7", 0, 6, "Primary"), 2250), (std::vector<std::string>{idText(103, "B103")}));
  // A copy that holds none of the data: nothing, unless the first job is a
  // restore job, whose media are read for every copy.
  EXPECT_TRUE(all(mediaForJobs("5,7", 99, 6), 2250).empty());
  db.insert("JMJobInfo", {{"jobId", 5}, {"domionId", 2}, {"opType", 5}});
  EXPECT_EQ(all(mediaForJobs("5,7", 99, 6), 2250).size(), 2u);
  EXPECT_TRUE(all(mediaForJobs("7,5", 99, 6), 2250).empty());
}

TEST_F(MediaForJobs, AMountPathMediumNamesItsMountPath) {
  const auto elements = mediaForJobs("8", 7, 6);
  EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{8274, 8085, 8217, 2250, 9151, 8262, 2231, 8015, 2052}));
  EXPECT_EQ(elements[0].second, words({0x8}));
  EXPECT_EQ(elements[1].second, idText(3, "/disk/mp3"));
}

// Job id texts: empty answers one row end 0; a quote cannot change the job
// list (the id is not a job: no medium); ids are cut to 11 characters.
TEST_F(MediaForJobs, JobIdTexts) {
  EXPECT_EQ(mediaForJobs("", 7, 6), (std::vector<ReplyElement>{{2052, words({0})}}));
  mm::log::Capture log;
  EXPECT_TRUE(mediaForJobs("5\" /><h jobId=\"7", 7, 6).empty());
  EXPECT_TRUE(log.contains("Get volumes for job(s)"));
  EXPECT_EQ(all(mediaForJobs("0000000000777", 7, 6), 2250), (std::vector<std::string>{idText(103, "B103")}));
}

TEST_F(MediaQueries, ErasableMediaAndMediaByRecordingFormat) {
  db.exec("UPDATE MMMediaSide SET ErasableState = 1 WHERE MediaSideId = 1010");
  EXPECT_EQ(elementsOf(mm::test::lookup(mgr, "EvMediaMgr::onMsgGetErasableMediaList", {0, 1}), 1126),
            (std::vector<ReplyElement>{{2250, idText(101, "B101")},
                                       {8217, "U101"},
                                       {8221, idText(1010, "A")},
                                       {8274, words({0})},
                                       {2052, words({0})}}));

  // Drive 50 of master pool 1 takes media type 2: medium 101; a cleaning
  // medium of that type is left out; one row end after all.
  db.insert("MMMasterPool", {{"MasterPoolId", 1}, {"LibraryId", 1}});
  db.exec("UPDATE MMDrive SET MasterPoolId = 1, DriveTypeId = 6 WHERE DriveId = 50");
  db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 1}, {"MediaTypeId", 2}, {"DriveTypeId", 6}});
  db.insert("MMMediaType", {{"MediaTypeId", 3}, {"IsCleaningMedia", 1}});
  db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 1}, {"MediaTypeId", 3}, {"DriveTypeId", 6}});
  db.exec("UPDATE MMMedia SET MediaTypeId = 3 WHERE MediaId = 102");
  db.insert("MMMediaSide", {{"MediaSideId", 1020}, {"MediaId", 102}});
  EXPECT_EQ(elementsOf(mm::test::lookup(mgr, "EvMediaMgr::onMsgGetMediaListByDriveRecFmt", {0, 50}), 1142),
            (std::vector<ReplyElement>{
                {2250, idText(101, "B101")}, {8221, idText(1010, "A")}, {8193, words({0})}, {2052, words({0})}}));
  EXPECT_EQ(elementsOf(mm::test::lookup(mgr, "EvMediaMgr::onMsgGetMediaListByDriveRecFmt", {0, 77}), 1142),
            (std::vector<ReplyElement>{{2052, words({0})}}));
}

// Each 2052 runs one prediction with the last values seen; nothing is
// answered; a failed prediction is logged.
TEST_F(MediaQueries, PredictionRunsOncePerRunElement) {
  mm::log::Capture log;
  const auto run = mm::test::callHost(mgr, "EvMediaMgr::onMsgMediaPrediction", 1, [](MessageInfo& info) {
    ElementRequestWriter w(info, 90, 0);
    const int scope[5] = {2, 11, 33, 4, 5};
    w.add(8521, scope, sizeof scope);
    const int copy[2] = {0, 2};
    w.add(4092, copy, sizeof copy);
    w.addInt32(8382, 1000);
    w.addInt32(8381, 2000);
    w.addInt32(8193, 1);
    w.addInt32(2106, 77);
    w.addInt32(2052, 0);
    w.addInt32(8381, 3000);
    w.addInt32(2052, 0);
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(run.replies.empty());
  const auto calls = mm::test::callArguments(db);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].dump(),
            R"(["domainId=2","clientId=11","appTypeId=33","instanceId=4","backupSetId=5","copyPrecedence=2",)"
            R"("timeFrom=1000","timeTo=2000","mode=1","appId=77"])");
  EXPECT_NE(calls[1].dump().find("timeTo=3000"), std::string::npos);
  EXPECT_EQ(log.count(mm::log::Level::Debug, "apiRawMediaPrediction() Failed."), 2);

  mm::test::answer(mm::effects::Family::RemoteService, "apiRawMediaPredictionV5_9", "", 0);
  mm::test::callHost(mgr, "EvMediaMgr::onMsgMediaPrediction", 1, [](MessageInfo& info) {
    ElementRequestWriter w(info, 91, 0);
    w.addInt32(2052, 0);
  });
  EXPECT_EQ(log.count(mm::log::Level::Debug, "Raw Media Prediction was done successfully."), 1);
}

// An element longer than an element can be: the predictions before it ran,
// none after it, and the request is not taken as done (false, an error
// line, still no reply).
TEST_F(MediaQueries, PredictionCutShortByAnElementThatDoesNotFit) {
  mm::log::Capture log;
  const auto run = mm::test::callHost(mgr, "EvMediaMgr::onMsgMediaPrediction", 1, [](MessageInfo& info) {
    ElementRequestWriter w(info, 92, 0);
    w.addInt32(2052, 0);
    const std::string longer(MessageInfo::kElementCapacity + 1, 'x');
    w.add(8521, longer.data(), longer.size());
    w.addInt32(2052, 0);
  });
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(mm::test::callArguments(db).size(), 1u);
  EXPECT_TRUE(run.replies.empty());
  EXPECT_EQ(log.count(mm::log::Level::Error, "Element [8521] of length [4105] does not fit the request"), 1);
}

}  // namespace
