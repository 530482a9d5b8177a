// The migration information request while another writer commits at its
// fetch from the remote central server (an outside call, which lets others
// in before the fetched document is stored).  The storage configuration
// capability taken away there stops the request: nothing is stored and the
// request is answered as stopped.  Without the other writer the document is stored as the
// domain's property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainMigrationFixture.h"
#include "platform/db/DBtran.h"
#include "platform/effects/Family.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/WriterAtCall.h"

namespace {

using mm::effects::Family;

const std::string kNoCapability = "DELETE FROM SecCapabilities WHERE PrincipalId = 1";
// The frame's answer to a request stopped there.
const std::string kStopped =
    "<EVGui_GenericResp errorCode=\"157\" errorMessage=\"The request was stopped: User [1] does not have the right "
    "to manage the storage configuration of the central server. What it did before this point stays; nothing after "
    "it was done.\"/>";

struct Case {
  const char* name;
  int type;               // the request's export message type
  const char* operation;  // the fetch
  std::string remote;     // what the remote side answers
  std::vector<std::string> writer;  // committed at the fetch (none: no other writer)
  long result;
  int property;  // the domain property stored with the answer (0: none)
};
MM_PRINTS_CASE_NAME(Case)

std::vector<Case> cases() {
  return {
      {"tree, no other writer: stored", 3, "getRemoteDomionTree", "<tree a=\"1\"/>", {}, 0, 15},
      {"tree, the capability taken at the fetch: not stored", 3, "getRemoteDomionTree", "<tree a=\"1\"/>",
       {kNoCapability}, -1, 0},
      {"client list, the capability taken at the fetch: not stored", 5, "getRemoteDomionClients", "<clients/>",
       {kNoCapability}, -1, 0},
  };
}

class DomainMigrationSecondWriter : public mm::test::DbTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { mm::test::addDomainMigrationRows(db); }
  EvMediaMgr mgr;
};

TEST_P(DomainMigrationSecondWriter, StoresNothingOnceTheCapabilityWasTakenAway) {
  const Case& c = GetParam();
  mm::test::answer(Family::RemoteServer, c.operation, "7", 0, c.remote);
  const std::string request = "<EVGui_GetYDMExportInfo exportMsgType=\"" + std::to_string(c.type) +
                              "\" remoteCTName=\"ct2.example*ct2client\"><client clientId=\"12\" "
                              "clientName=\"ma12\"/><domain domainId=\"7\" domainName=\"migrated\"/>"
                              "</EVGui_GetYDMExportInfo>";
  mm::test::HostCallRun call;
  {
    mm::test::WriterAtCall writer(c.writer.empty() ? 0 : 1, c.writer);
    call = mm::test::callXml(mgr, "EvMediaMgr::getYDMigrationInfo", request);
    EXPECT_EQ(writer.committed(), !c.writer.empty());
  }
  ASSERT_TRUE(call.returned);
  EXPECT_EQ(call.result, c.result);
  EXPECT_EQ(call.text, c.property != 0 ? c.remote : kStopped);
  std::vector<std::string> stored;
  for (const auto& row : db.rows("SELECT propertyTypeId || ':' || value FROM APP_DomionProp WHERE domionId = 7"))
    stored.push_back(mm::db::asText(row[0]));
  EXPECT_EQ(stored, c.property != 0 ? std::vector<std::string>{std::to_string(c.property) + ":" + c.remote}
                                    : std::vector<std::string>{});
  EXPECT_EQ(mm::test::callTexts(db).size(), 1u) << "one fetch";
  // A right taken away meanwhile is no access refused: no refusal alert.
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, DomainMigrationSecondWriter, testing::ValuesIn(cases()), mm::test::CaseName());

}  // namespace
