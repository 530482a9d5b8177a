// Container control over two containers while another writer commits at
// the request's commit point after the first container (each container's
// delete or flag edit is kept with its record before the next one).  The
// right on the second container taken away there stops the request: the
// first container's change stays with its record, the second container is
// left as it was, and the reply gives the reason.  Without the other writer
// both containers are changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaMovementControlFixture.h"
#include "platform/db/DBtran.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;
using At = mm::test::WriterAtCall::At;

// Manages containers 31 and 32 only.
constexpr int kBoxesUser = 5;

const std::string kNoBoxB = "DELETE FROM SecEntityRights WHERE PrincipalId = 5 AND EntityId = 32";
const std::string kNoBoxA = "DELETE FROM SecEntityRights WHERE PrincipalId = 5 AND EntityId = 31";

struct Case {
  const char* name;
  std::vector<Element> elements;
  std::vector<std::string> writer;  // committed after the first container's commit point (none: no writer)
  Lines replies;
  Lines rows;     // the containers afterwards: id|name|flag
  Lines records;  // the audit records
};
MM_PRINTS_CASE_NAME(Case)

std::vector<Case> cases() {
  const std::vector<Element> deleteBoth = {idText(8107, kBoxA, "Box A"), idText(8107, kBoxB, "Box B"), op(2)};
  const std::vector<Element> flagBoth = {idText(8107, kBoxA, "Box A"), idText(8107, kBoxB, "Box B"), i32(9734, 2),
                                         i32(9735, 1), op(9736)};
  // The request stops at the commit point; the answer gives the stop's
  // reason and says that what was done before it stays.
  const auto stopped = [](int box) {
    return "The request was stopped: User [5] does not have the required right on entity [" + std::to_string(box) +
           "]. What it did before this point stays; nothing after it was done.";
  };
  const std::string noBoxA = stopped(kBoxA);
  const std::string noBoxB = stopped(kBoxB);
  return {
      {"delete of two, no other writer: both deleted with their records", deleteBoth, {}, {"2 1"}, {},
       {"5400009e 130/31 550000bb[Box A]", "5400009e 130/32 550000bb[Box B]"}},
      {"delete of two, the second's right taken after the first: the first deleted, the second stays", deleteBoth,
       {kNoBoxB}, {"2 0 " + noBoxB}, {"32|Box B|0"}, {"5400009e 130/31 550000bb[Box A]"}},
      // Every right the request was granted is asked again, the one it
      // has used up too.
      {"delete of two, the first's right taken after the first: stopped as well", deleteBoth, {kNoBoxA},
       {"2 0 " + noBoxA}, {"32|Box B|0"}, {"5400009e 130/31 550000bb[Box A]"}},
      {"flag edit of two, no other writer: both flagged with their records", flagBoth, {}, {"9736 1"},
       {"31|Box A|2", "32|Box B|2"}, {"5400009d 0/0 5500058e[Box A]", "5400009d 0/0 5500058e[Box B]"}},
      {"flag edit of two, the second's right taken after the first: the second not flagged", flagBoth, {kNoBoxB},
       {"9736 0 " + noBoxB}, {"31|Box A|2", "32|Box B|0"}, {"5400009d 0/0 5500058e[Box A]"}},
  };
}

class ContainerControlSecondWriter : public MovementControlTest, public testing::WithParamInterface<Case> {};

TEST_P(ContainerControlSecondWriter, StopsBeforeAContainerWhoseRightWasTakenAway) {
  const Case& c = GetParam();
  db.insert("SecUsers", {{"UserId", kBoxesUser}, {"UserName", std::string("boxes")}});
  for (const int box : {kBoxA, kBoxB})
    grant(db, kBoxesUser, mm::security::kRightManage, mm::security::kEntityContainer, box);
  Lines replies;
  {
    mm::test::WriterAtCall writer(c.writer.empty() ? 0 : 1, c.writer, At::CallsAndCommitPoints);
    replies = send(kContainerControl, c.elements, kBoxesUser);
    EXPECT_EQ(writer.committed(), !c.writer.empty());
  }
  EXPECT_EQ(replies, c.replies);
  EXPECT_EQ(lines("SELECT ContainerId, ContainerName, Flag FROM MMContainer ORDER BY ContainerId"), c.rows);
  EXPECT_EQ(audits(), c.records);
  // A right taken away meanwhile is no access refused: no refusal alert.
  EXPECT_EQ(mm::test::alertTexts(db), Lines{});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, ContainerControlSecondWriter, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
