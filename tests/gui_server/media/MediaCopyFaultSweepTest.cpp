// The writing requests of the media copy area under the fault sweep: the
// move of media to another library and the unaging of jobs (on copies, on
// media), each run once per statement, commit and audit write it makes,
// failing each in turn.  A failed run answers a failure code and leaves
// every medium where it was and every job unpinned; so does a failed read
// of a name that the audit record shows (no record misnames the change).
#include <gtest/gtest.h>

#include <string>

#include "MediaCopyFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::mediacopy;

// The error code (field 1) of an answer of class Answer (-1 when it is none).
template <class Answer>
long long answerCode(const std::string& text) {
  Answer answer;
  return answer.unserialize(text) == 0 && answer.isSet(1) ? answer.getInt(1) : -1;
}

long long changeCode(const std::string& text) { return answerCode<EVGui::MMChangeLibraryForMediaResp>(text); }

// Sweeps the unaging request TEXT by the operator.
void sweepUnage(const std::string& text) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgUnageJobs";
  request.text = text;
  request.userId = kOperator;
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    return !reply.returned || answerCode<MediaManager::UnageJobsResp>(reply.text) != 0;
  };
  const mm::test::SweepCount count = mm::test::faultSweep({{}, [](mm::test::TestDb& db) {
                                                             addFixture(db);
                                                             addJobs(db);
                                                           }},
                                                          request, checks);
  // The prune service's own transaction (a savepoint of the request's),
  // then the request's.
  EXPECT_EQ(count.commits, 2);
  EXPECT_EQ(count.platformWrites, 1);  // the audit record
}

MediaManager::UnageJobInfo job(int64_t id, int64_t copy) {
  MediaManager::UnageJobInfo info;
  info.setInt(1, id);
  info.setInt(3, copy);
  return info;
}

TEST(MediaCopyFaultSweep, UnageJobsOnCopies) {
  MediaManager::UnageJobsReq request;
  request.setInt(1, 1);
  request.list(2)->append(job(500, 70));
  request.list(2)->append(job(501, 71));
  request.setInt(4, -1);
  sweepUnage(xml(request));
}

TEST(MediaCopyFaultSweep, UnageJobsOnMedia) {
  MediaManager::UnageJobsReq request;
  request.setInt(1, 2);
  *request.numbers(3) = {21, 22};
  request.setInt(4, -1);
  sweepUnage(xml(request));
}

TEST(MediaCopyFaultSweep, ChangeLibraryForMedia) {
  EVGui::MMChangeLibraryForMediaReq request;
  request.setInt(1, 2);
  *request.numbers(2) = {21, 22};
  request.setText(3, "to the vault");
  mm::test::SweepRequest sweepRequest;
  sweepRequest.typeCode = 0x0d00089e;
  sweepRequest.text = xml(request);
  sweepRequest.userId = kOperator;
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) { return !reply.returned || changeCode(reply.text) != 0; };
  const mm::test::SweepCount count =
      mm::test::faultSweep({{}, [](mm::test::TestDb& db) { addFixture(db); }}, sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
  EXPECT_EQ(count.platformWrites, 1);  // the audit record
}

}  // namespace
