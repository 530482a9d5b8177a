// The bodies that read what lies on media, run through their bindings on the
// configuration of MediaConfig.h with its job data: a medium's contents
// (side rows first), the media of a job, the media listing by barcode or by
// job with its parsed lists, and picking media for refreshing with the
// media that depend on them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/GetMediaContents.h"
#include "Db/Proc/MMGetMediaByJob.h"
#include "Db/Proc/MMGetMediaContents.h"
#include "Db/Proc/archMediaRefreshingPickUnpickMedia.h"
#include "platform/log/LogSink.h"
#include "procs/BaseScope.h"
#include "procs/MediaConfig.h"
#include "procs/ReadRows.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;

// Adds the job data to the media configuration for each test. Most tests only read it; those that
// write change their own copy of the set-up.
class MediaContentsBodies : public mm::test::MediaConfig {
 protected:
  void SetUp() override {
    // The framework calls only the override, so the base set-up has to be called by hand, and
    // first, because the job data is added on top of its media.
    MediaConfig::SetUp();
    addJobs();
  }
};

// Side rows first, first side first, then one row per archive file on a
// side in job and file order, with the job's names and sizes.
TEST_F(MediaContentsBodies, ContentsOfAMediumAreItsSidesThenItsFiles) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    GetMediaContents contents(nullptr);
    contents.setIsolationType(4);
    contents.setValues(1001, 77);
    using Row = std::tuple<long long, int, int, long long, long long, int, std::string>;
    // Picks the columns that tell side rows and file rows apart; the rest of a file row is checked
    // further down on a single row.
    const auto rows = readRows(contents, [](const GetMediaContents_t& r) {
      return Row{r.o_jobId, r.o_archFileId, r.o_mediaSideId, r.o_sizeOnMedia, r.o_sizeOfBackup, r.o_archFileType,
                 r.o_mediaSideName};
    });
    // A side row has job and file 0, and its size on media is the sum of the files on it: 100 + 30
    // = 130 for side 5011 and 70 for side 5012. The files of job 7001 carry that job's backup size
    // of 1000, while job 7002, which has no job rows, shows 0.
    EXPECT_EQ(rows, (std::vector<Row>{{0, 0, 5011, 130, 2 * 1048576, 1, "A001_1"},
                                      {0, 0, 5012, 70, 2 * 1048576, 1, "A001_2"},
                                      {7001, 1, 5011, 100, 1000, 1, "A001_1"},
                                      {7001, 2, 5011, 30, 1000, 2, "A001_1"},
                                      {7002, 3, 5012, 70, 0, 1, "A001_2"}}));
  }
  GetMediaContents contents(nullptr);
  contents.setValues(1001, 0);
  // The state starts at 0 and carries the position from one call to the next. Three reads pass the
  // two side rows and stop on the first file.
  int state = 0;
  for (int k = 0; k < 3; ++k) ASSERT_EQ(getNextRow(&contents, &state, -1, 0), 0);
  // The reference looks into the binding's own row, so another read would change the values under
  // the checks below.
  const GetMediaContents_t& r = *contents.getDataPtr();  // job 7001's first file
  EXPECT_EQ(r.o_backupLevel, 1);
  EXPECT_EQ(r.o_fullCycleNum, 3);
  EXPECT_EQ(r.o_cycleSeqNum, 2);
  EXPECT_EQ(r.o_jobStartTime, mm::test::kJobStart);
  EXPECT_EQ(r.o_jobStatus, 1);
  EXPECT_EQ(r.o_jobDataStatus, 100);
  EXPECT_EQ(r.o_jobDataFlags, 0x40);
  EXPECT_EQ(r.o_retentionDays, 30);
  EXPECT_STREQ(r.o_archFileName, "/data/a");
  // The file was created 60 seconds after the job started, so mixing up the two times would be
  // noticed.
  EXPECT_EQ(r.o_archFileCreateTime, mm::test::kJobStart + 60);
  EXPECT_EQ(r.o_isValidData, 1);
  EXPECT_EQ(r.o_clientId, 800);
  EXPECT_STREQ(r.o_clientName, "fs client");
  EXPECT_EQ(r.o_appTypeId, 33);
  EXPECT_STREQ(r.o_appTypeName, "File System");
  EXPECT_STREQ(r.o_instanceName, "Instance001");
  EXPECT_STREQ(r.o_backupSetName, "defaultBackupSet");
  EXPECT_EQ(r.o_appId, 61);
  EXPECT_STREQ(r.o_subclientName, "default");
  EXPECT_EQ(r.o_archGroupId, 80);
  EXPECT_STREQ(r.o_archGroupName, "SP Gold");
  EXPECT_EQ(r.o_copyId, 81);
  EXPECT_STREQ(r.o_copyName, "Primary");
  EXPECT_EQ(r.o_sizeOfApplication, 2000);
}

TEST_F(MediaContentsBodies, AMediumWithoutJobsHasOnlyItsSideRows) {
  GetMediaContents contents(nullptr);
  contents.setValues(1002, 0);
  // One side gives one row, with 0 for job and file type because nothing lies on it.
  EXPECT_EQ(readRows(contents, [](const GetMediaContents_t& r) { return std::pair{r.o_jobId, r.o_archFileType}; }),
            (std::vector<std::pair<long long, int>>{{0, 0}}));
  // An unknown medium has no sides and so no rows at all, which keeps it distinct from an empty
  // medium. The same binding is run again with new inputs.
  contents.setValues(9999, 0);
  EXPECT_TRUE(readRows(contents, [](const GetMediaContents_t& r) { return r.o_jobId; }).empty());
}

TEST_F(MediaContentsBodies, MediaOfAJobOneRowEach) {
  // Location 3 together with an export location id should read as "Export location" and the name
  // "Vault", beside the "Slot" of medium 1001.
  db.exec("UPDATE MMMedia SET MediaLocation = 3, ExportLocationId = 5 WHERE MediaId = 2001");
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", "Vault"}});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMGetMediaByJob media(nullptr);
    using Row = std::tuple<int, std::string, std::string, std::string, std::string, std::string, int, int,
                           std::string>;
    const auto pick = [](const MMGetMediaByJob_t& r) {
      return Row{r.o_mediaId,   r.o_barCode,  r.o_mediaLocationString, r.o_exportLocation, r.o_containerName,
                 r.o_libraryName, r.o_copyId, r.o_copyPrecedence,       r.o_spName};
    };
    // Copy 0 asks for all copies. Job 7001 has two files on medium 1001, yet the medium may appear
    // only once.
    media.setValues(7001, 0);
    EXPECT_EQ(readRows(media, pick),
              (std::vector<Row>{{1001, "A001", "Slot", "", "Box 7", "Tape A", 81, 1, "SP Gold"},
                                {2001, "B001", "Export location", "Vault", "", "Tape B", 81, 1, "SP Gold"}}));
    // Both media hold copy 81, so naming it gives the same two rows.
    media.setValues(7001, 81);
    EXPECT_EQ(readRows(media, pick).size(), 2u);
    for (const auto& [job, copy] : {std::pair{7001, 82}, {7999, 0}}) {  // another copy; a job on no media
      media.setValues(job, copy);
      EXPECT_TRUE(readRows(media, pick).empty()) << job;
    }
  }
}

// A job id past 32 bits is read and taken whole: the job of file 3 listed
// as itself on its medium, and its media found by its own id, never by the
// low half it shares with job 7002.
TEST_F(MediaContentsBodies, JobIdsPast32BitsAreReadWhole) {
  // 4294967296 + 7002 = 4294974298, whose low 32 bits are exactly 7002. An id cut to 32 bits
  // anywhere on the way would turn back into a job number that looks right.
  constexpr long long kWide = (1LL << 32) + 7002;
  db.exec("UPDATE archFile SET jobId = ?1 WHERE id = 3", {int64_t{kWide}});
  GetMediaContents contents(nullptr);
  contents.setValues(1001, 0);
  // The changed id sorts after 7001, so file 3 keeps its place at the end of the list.
  EXPECT_EQ(readRows(contents, [](const GetMediaContents_t& r) { return r.o_jobId; }),
            (std::vector<long long>{0, 0, 7001, 7001, kWide}));
  MMGetMediaByJob media(nullptr);
  const auto mediaOf = [&](long long job) {
    media.setValues(job, 0);
    return readRows(media, [](const MMGetMediaByJob_t& r) { return r.o_mediaId; });
  };
  EXPECT_EQ(mediaOf(kWide), std::vector<int>{1001});
  // File 3 was the only file of job 7002, so nothing may be found now; a comparison of the low
  // halves would still return medium 1001.
  EXPECT_TRUE(mediaOf(7002).empty());
}

// The three ids that identify a row of the listing: which file of which job lies on which medium.
struct Listed {
  long long job;
  int media;
  int file;
};

// Runs the listing once. With byJobs 0 the barcodes choose the media and the job list is just "0";
// with 1 the job list chooses, and both lists still have to parse.
std::vector<Listed> listing(const std::string& media, const std::string& jobs, int byJobs) {
  MMGetMediaContents contents(nullptr);
  contents.setValues(media.c_str(), jobs.c_str(), byJobs, 1);
  return readRows(contents, [](const MMGetMediaContents_t& r) { return Listed{r.o_jobId, r.o_mediaId, r.o_archFileId}; });
}

// Lets whole vectors of rows be compared. It has to stay in the namespace of Listed, or the
// comparison inside std::vector would not find it.
bool operator==(const Listed& a, const Listed& b) { return a.job == b.job && a.media == b.media && a.file == b.file; }

TEST_F(MediaContentsBodies, ListingByBarcodesOrByJobs) {
  // Inside the SQL literal the doubled quote stands for one, so the stored barcode is B'01.
  db.exec("UPDATE MMMedia SET BarCode = 'B''01' WHERE MediaId = 2001");
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // The rows go by medium first and then by job and file, so job 7001 appears again at the end
    // for medium 2001.
    EXPECT_EQ(listing("'A001', 'B''01'", "0", 0),
              (std::vector<Listed>{{7001, 1001, 1}, {7001, 1001, 2}, {7002, 1001, 3}, {7001, 2001, 1}}));
    EXPECT_EQ(listing("'B''01'", "0", 0), (std::vector<Listed>{{7001, 2001, 1}}));  // the quote doubled
    // The leading 0 opens each job list and matches no job; spaces after a comma are accepted.
    // Only the file of job 7002 remains.
    EXPECT_EQ(listing("'a001'", "0, 7002", 1), (std::vector<Listed>{{7002, 1001, 3}}));
    EXPECT_EQ(listing("'A001','B''01'", "0,7001, 7002", 1),
              (std::vector<Listed>{{7001, 1001, 1}, {7001, 1001, 2}, {7002, 1001, 3}, {7001, 2001, 1}}));
    // A job list of just the 0 names no job, so choosing by jobs gives no rows rather than all of
    // them.
    EXPECT_TRUE(listing("'A001'", "0", 1).empty());
    EXPECT_TRUE(listing("''' OR 1=1 --'", "0", 0).empty());  // the barcode ' OR 1=1 --
  }
}

TEST_F(MediaContentsBodies, ListingTextsAreReadyToShow) {
  MMGetMediaContents contents(nullptr);
  contents.setValues("'A001'", "0", 0, 1);
  // Returns each row by value, since the binding reuses its own row for the next read.
  const auto rows = readRows(contents, [](const MMGetMediaContents_t& r) { return r; });
  ASSERT_EQ(rows.size(), 3u);
  const MMGetMediaContents_t& first = rows[0];
  EXPECT_EQ(first.o_archFileType, 1);
  EXPECT_EQ(first.o_appTypeId, 33);
  EXPECT_STREQ(first.o_jobStatus, "1");
  EXPECT_STREQ(first.o_clientName, "fs client");
  EXPECT_STREQ(first.o_appTypeName, "File System");
  EXPECT_STREQ(first.o_backupSetName, "defaultBackupSet");
  EXPECT_STREQ(first.o_instanceName, "Instance001");
  EXPECT_STREQ(first.o_subclientName, "default");
  EXPECT_STREQ(first.o_backupLevel, "Full");
  // Joins cycle number 3 and sequence number 2, which the contents test above reads as separate
  // numbers.
  EXPECT_STREQ(first.o_cyclesNSeq, "3/2");
  EXPECT_STREQ(first.o_archFileTypeName, "1");
  EXPECT_STREQ(first.o_jobDataStatus, "100");
  EXPECT_STREQ(first.o_backupTime, "2020-09-13 12:26:40");
  // The start of the job plus its 30 days of retention.
  EXPECT_STREQ(first.o_retainTill, "2020-10-13 12:26:40");
  EXPECT_STREQ(first.o_mediaSideName, "A001_1");
  EXPECT_STREQ(first.o_archFileName, "/data/a");
  EXPECT_STREQ(first.o_storagePolicyNCopy, "SP Gold/Primary");
  EXPECT_STREQ(first.o_sizeOnMedia, "100");
  EXPECT_STREQ(first.o_sizeOfBackup, "1000");
  EXPECT_STREQ(rows[1].o_retainTill, "Infinite");  // retention without end
  EXPECT_STREQ(rows[2].o_backupTime, "");          // job 7002 has no job rows
}

TEST_F(MediaContentsBodies, AListThatDoesNotParseIsRefusedWhole) {
  // Each pair breaks one rule. Barcodes must be quoted, closed and separated by single commas with
  // nothing after the last; a job list must start with 0 and go on with positive numbers only, so
  // "7001" alone and "0, 0" are both refused.
  const std::pair<const char*, const char*> lists[] = {
      {"", "0"},           {"A001", "0"},          {"'A001", "0"},     {"'A001' 'A002'", "0"},
      {"'A001',", "0"},    {"'A001'; --", "0"},    {"'A001'", ""},     {"'A001'", "7001"},
      {"'A001'", "0, x"},  {"'A001'", "0,, 7001"}, {"'A001'", "0, 0"}, {"'A001'", "0, -7"},
      {"'' OR 1=1 --'", "0"},
  };
  for (const auto& [media, jobs] : lists) {
    mm::log::Capture quiet;
    MMGetMediaContents contents(nullptr);
    // Chooses by jobs throughout, so the cases with a broken barcode list show that it is checked
    // even when it does not do the choosing.
    contents.setValues(media, jobs, 1, 1);
    const int read = getOneRow(&contents, false, -1, 0);
    // Neither a row nor the end of an empty list: a listing with no rows would look like media
    // without contents.
    EXPECT_NE(read, 0) << media << " / " << jobs;
    EXPECT_NE(read, 100) << media << " / " << jobs;
  }
}

// One row of the refresh answer. In the first row, the status row, just the reason is filled; in
// the others the source medium needs the required one.
struct Refreshed {
  int bucket, source;
  std::string sourceName;
  int required;
  std::string requiredName;
  int reason;
  bool operator==(const Refreshed&) const = default;
};

// Operation 1 picks the listed media and 2 unpicks them; the media list is plain numbers separated
// by commas.
std::vector<Refreshed> refresh(int operation, const std::string& media) {
  ArchMediaRefreshingPickUnpickMedia object(nullptr);
  object.setValues(operation, media.c_str());
  return readRows(object, [](const ArchMediaRefreshingPickUnpickMedia_t& r) {
    return Refreshed{r.o_bucketId, r.o_srcMediaId, r.o_srcMediaName, r.o_reqdMediaId, r.o_reqdMediaName, r.o_reason};
  });
}

// Reads the picks from the table itself, so the tests do not rely on the answer rows to know what
// was stored.
Ids picked(mm::test::TestDb& db) {
  Ids ids;
  for (const auto& row : db.rows("SELECT MediaId FROM MMMediaRefreshing ORDER BY MediaId")) {
    ids.push_back(static_cast<int>(mm::db::asInt(row[0])));
  }
  return ids;
}

// The status row comes first: its reason counts the dependent rows that
// follow; unpick undoes pick.
TEST_F(MediaContentsBodies, PickingForRefreshingGivesTheStatusRowThenTheDependentMedia) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // Medium 1002 holds no jobs, so nothing depends on it and the status row stands alone with
    // reason 0.
    EXPECT_EQ(refresh(1, "1002"), (std::vector<Refreshed>{{0, 0, "", 0, "", 0}}));
    // 2001 is listed twice and 1002 is already picked; neither may fail or be stored twice. Job
    // 7001 lies on both 1001 and 2001, so each needs the other, which makes two dependent rows and
    // the reason 2.
    EXPECT_EQ(refresh(1, "2001,1001,1002,2001"),
              (std::vector<Refreshed>{{0, 0, "", 0, "", 2},
                                      {1, 2001, "B001", 1001, "A001", 1},
                                      {2, 1001, "A001", 2001, "B001", 1}}));
    EXPECT_EQ(picked(db), (Ids{1001, 1002, 2001}));
    // Unpicking answers with the dependent media too: of these two only 1001 has one, medium 2001.
    EXPECT_EQ(refresh(2, "1001,1002")[0].reason, 1);
    EXPECT_EQ(picked(db), (Ids{2001}));
    EXPECT_EQ(refresh(2, "2001")[0].reason, 1);
    // The table is empty again, which is why the second base can start without a reset.
    EXPECT_EQ(picked(db), (Ids{}));
  }
}

TEST_F(MediaContentsBodies, ARefusedRefreshAnswersItsReasonAndPicksNothing) {
  // Paired by position with the reasons below, so a new case needs its reason at the same place.
  // Unlike the job lists of the listing, this list allows no spaces, and an id past 32 bits is
  // refused like any other bad number.
  const std::pair<int, const char*> cases[] = {
      {1, ""},          {1, "12,,345"}, {1, "12, 345"}, {1, "1001;"}, {1, "1001,'1'"}, {1, "-1001"}, {1, "0"},
      {1, "99999999999"}, {3, "1001"},  {0, "1001"},    {1, "1001,9999"}, {2, "9999"},
  };
  // -1 is a list that does not parse, -2 an unknown operation and -3 an unknown medium, for
  // picking and unpicking alike.
  const int reasons[] = {-1, -1, -1, -1, -1, -1, -1, -1, -2, -2, -3, -3};
  const auto before = db.committedRows();
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto rows = refresh(cases[k].first, cases[k].second);
    // Checked before the row is used, and it also shows that a refusal brings no dependent rows
    // with it.
    ASSERT_EQ(rows.size(), 1u) << cases[k].second;
    EXPECT_EQ(rows[0].bucket, 0);
    EXPECT_EQ(rows[0].reason, reasons[k]) << cases[k].first << " " << cases[k].second;
  }
  // Covers "1001,9999" in particular: the known medium may not stay picked when the other one is
  // refused.
  EXPECT_EQ(db.committedRows(), before);
}

}  // namespace
