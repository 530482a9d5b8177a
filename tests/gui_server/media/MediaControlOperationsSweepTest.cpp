// The media control request's deletion, export, move, status, attribute,
// job-state and rename operations and the scheduled requests (an export, a
// second export the stored schedule refuses, a mount, an erase and a media
// movement export after it, a mount and a media movement export while it is
// open) under the fault sweep, run once per statement, commit and audit write
// each makes, failing each in turn, and once per outside call, throwing from
// it.  A failed run answers a failure and leaves the rows and records of
// its last commit point: before the request or, once the request committed
// before an outside call (an export now), stored its schedule or a task,
// or kept the media a prevent reuse or recycle did before one failed, as
// they were committed there, audited.  A failed read of a text the audit
// record shows, or a failed audit write, fails the request too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libraries/LibraryControlFixture.h"
#include "support/CaseNames.h"
#include "support/FaultSweep.h"

namespace {

using mm::test::Element;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::librarycontrol;

struct SweepCase {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::function<void(TestDb&)> rows = nullptr;  // beyond the fixture
  // The request's correct answer is a failure.
  bool fails = false;
};

MM_PRINTS_CASE_NAME(SweepCase)

Element media(int id) { return i32(4114, id); }
const Element kLibrary1 = i32(4108, 1);

void volumes(TestDb& db) {
  for (int id : {21, 22}) {
    db.insert("MMMediaSide", {{"MediaSideId", id + 10}, {"MediaId", id}});
    db.insert("MMVolume", {{"VolumeId", id + 10}, {"MediaId", id}, {"MediaSideId", id + 10}});
  }
}

void jobs(TestDb& db) {
  volumes(db);
  for (int job = 1; job <= 2; ++job) {
    db.insert("archFile", {{"id", job}, {"domionId", 2}, {"jobId", job}});
    db.insert("archChunk", {{"id", job}, {"domionId", 2}, {"volumeId", 31}});
    db.insert("archChunkMapping",
              {{"archFileId", job}, {"domionId", 2}, {"archCopyId", 7}, {"archChunkId", job}, {"chunkDomionId", 2}});
    db.insert("archFileCopy", {{"archFileId", job}, {"domionId", 2}, {"archCopyId", 7}, {"isValid", 1}});
  }
}

void spareGroups(TestDb& db) {
  db.insert("MMSpareGroup", {{"SpareGroupId", 5}, {"SpareGroupName", std::string("scratch")}, {"LibraryId", 1}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"SpareGroupName", std::string("disk")}, {"LibraryId", 2}});
}

void manageRight(TestDb& db) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", int{kOperator}},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", 1},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}

std::vector<SweepCase> cases() {
  return {
      {"delete", kOperator, {media(21), media(22), op(2)}, volumes},
      {"scheduled export", kOperator,
       {kLibrary1, {4060, words({0, 1, 0, 0})}, media(21), media(22), i32(8351, 1), op(5)}},
      {"scheduled export then export, which is refused", kOperator,
       {kLibrary1, {4060, words({0, 1, 0, 0})}, media(21), op(5), media(22), op(5)}, nullptr, true},
      {"scheduled export then a mount", kOperator,
       {kLibrary1, {4060, words({0, 1, 0, 0})}, media(21), op(5), {4118, std::string("N7") + '\0'}, op(76)},
       [](TestDb&) { mm::test::answer(mm::effects::Family::LibraryHardware, "mountAndSearchBlindMedia", "", 0); }},
      {"scheduled export then an erase", kOperator,
       {kLibrary1, {4060, words({0, 1, 0, 0})}, media(21), op(5), op(100)}, manageRight},
      {"scheduled mount, refused", kOperator, {kLibrary1, {4060, words({0, 1, 0, 0})}, {4118, std::string("N7") + '\0'}, op(76)},
       nullptr, true},
      {"scheduled media movement export, rolled back", kViewer,
       {i32(4106, 2), kLibrary1, {4060, words({0, 1, 0, 0})}, media(21), op(122)},
       [](TestDb& db) {
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                       {"PrincipalId", int{kViewer}},
                                       {"RightId", mm::security::kRightManage},
                                       {"EntityCode", mm::security::kEntityMovementPolicy},
                                       {"EntityId", 0},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
       },
       true},
      {"scheduled export then a media movement export", kOperator,
       {kLibrary1, {4060, words({0, 1, 0, 0})}, media(21), op(5), op(122)},
       [](TestDb& db) {
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                       {"PrincipalId", int{kOperator}},
                                       {"RightId", mm::security::kRightManage},
                                       {"EntityCode", mm::security::kEntityMovementPolicy},
                                       {"EntityId", 0},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
         db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                       {"PrincipalId", int{kOperator}},
                                       {"RightId", mm::security::kRightMediaMovement},
                                       {"EntityCode", mm::security::kEntityLibrary},
                                       {"EntityId", 1},
                                       {"DomainId", int64_t{mm::security::kLocalDomionId}}});
       }},
      {"export now", kOperator, {media(21), {4118, std::string("Vault") + '\0'}, op(5)},
       [](TestDb&) { mm::test::answer(mm::effects::Family::LibraryHardware, "exportMediaBulk", "", 0); }},
      {"move to a spare group", kOperator, {media(21), i32(4111, 5), op(18)},
       [](TestDb& db) {
         manageRight(db);
         spareGroups(db);
         jobs(db);
       }},
      {"migrate spares", kDomainAdmin, {kLibrary1, media(21), i32(8272, 2), i32(4111, 6), op(45)}, spareGroups},
      {"move between libraries", kDomainAdmin, {kLibrary1, i32(8272, 2), i32(4111, 6), op(145)}, spareGroups},
      {"properties", kOperator,
       {media(21), {2251, std::string("N1") + '\0'}, {8158, std::string("note") + '\0'}, op(15)}},
      {"new container and its media", kOperator, {idText(8107, 0, "Box 1"), media(21), media(22), op(15)}},
      {"pin, then an export now", kOperator,
       {media(21), i32(8274, 0x1000000), op(140), media(22), {4118, std::string("Vault") + '\0'}, op(5)},
       [](TestDb&) { mm::test::answer(mm::effects::Family::LibraryHardware, "exportMediaBulk", "", 0); }},
      {"mark status", kOperator, {media(21), media(22), op(66)}, volumes},
      {"erasable state", kOperator, {media(21), media(22), i32(9221, 1), op(73)}, volumes},
      {"scratch", kOperator, {kLibrary1, {2251, std::string("B1") + '\0'}, op(123)}, volumes},
      {"prevent reuse", kOperator, {media(21), i32(4109, 5), op(127)}, spareGroups},
      {"recycle", kOperator, {media(21), i32(4109, 5), op(130)}, spareGroups},
      // The first medium stays recycled, with its record, at the commit
      // point before the answer that counts it.
      {"recycle two, the second refused", kOperator, {media(21), media(22), i32(4109, 5), op(130)},
       [](TestDb& db) {
         spareGroups(db);
         db.exec("CREATE TRIGGER RefuseMedium BEFORE UPDATE ON MMMedia WHEN OLD.MediaId = 22"
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
       },
       true},
      {"clear attribute", kOperator, {media(21), op(151)}},
      {"job state", kOperator, {media(21), op(102)}, jobs},
      {"recopy", kOperator, {media(21), op(144)}, jobs},
      {"rename", kOperator, {kLibrary1, media(21), media(22), idText(8177, 4, "Z"), op(117)}},
  };
}

class MediaControlOperationsSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(MediaControlOperationsSweep, LeavesNothingHalfDone) {
  const SweepCase& c = GetParam();
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = "EvMediaMgr::onMsgMediaControl";
  sweepRequest.userId = c.user;
  sweepRequest.binary = request(c.elements);
  mm::test::SweepChecks checks;
  checks.throwFromCalls = true;
  checks.servedFails = c.fails;
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  // A stored task and schedule hold the time they were stored: compared by
  // their ids.
  checks.normalize = [](mm::test::Snapshot snapshot) {
    for (const char* table : {"Tasks", "Schedules"})
      for (std::string& row : snapshot[table]) row = row.substr(0, row.find('|'));
    return snapshot;
  };
  const auto rows = c.rows;
  const mm::test::SweepCount count = mm::test::faultSweep({{},
                                                           [rows](TestDb& db) {
                                                             addFixture(db);
                                                             if (rows) rows(db);
                                                           }},
                                                          sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MediaControlOperationsSweep, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
