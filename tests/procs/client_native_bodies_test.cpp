// The native bodies of the name conversion, archiver job presence, data
// interface pair and file system agent type procedures, run through their
// bindings (the conversion through the XML procedure wrapper) on both
// database bases: what they return, what they refuse, and what they store.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/APPStoreDataInterfacePairs.h"
#include "Db/Proc/AppGetFSAppTypeByClientId.h"
#include "Db/Proc/EntityNameToIdConverter.h"
#include "Db/Proc/MMIsEntityHasArchiverJob.h"
#include "Db/SprocWrapper.h"
#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/msg/MessageClasses.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;

// Common ground of the four groups below: each needs clients, and each adds the tables its own
// procedure reads. The rows go in through the test database directly, so a test sees just what its
// setup has written.
class NativeClientBodies : public mm::test::DbTest {
 protected:
  // The operating system id matters to the agent type test alone; the other groups leave it at 0.
  void client(int id, const std::string& name, int os = 0) {
    db.insert("APP_Client", {{"id", id}, {"name", name}, {"simOperatingSystemId", os}});
  }
};

// ---- Entity name to id conversion ------------------------------------------

class ConverterBodies : public NativeClientBodies {
 protected:
  // The rows are chosen to tell near misses apart. Both policies own a copy called Primary, so a
  // copy's name means nothing without its policy. Clients 8 and 9 both exist but MMHost lists just
  // 8, so "client9" resolves as a client and not as a media agent. The libraries' LibraryName
  // differs from the AliasName that the requests use.
  void SetUp() override {
    db.insert("MMLibrary", {{"LibraryId", 3}, {"LibraryName", "lib3"}, {"AliasName", "Library A"}});
    db.insert("MMLibrary", {{"LibraryId", 4}, {"LibraryName", "lib4"}, {"AliasName", "O'Brien's"}});
    db.insert("MMMountPath", {{"MountPathId", 21}, {"MountPathName", "MP1"}});
    client(8, "ma8");
    client(9, "client9");
    db.insert("MMHost", {{"ClientId", 8}});
    db.insert("archGroup", {{"id", 31}, {"name", "SP1"}});
    db.insert("archGroup", {{"id", 32}, {"name", "SP2"}});
    db.insert("archGroupCopy", {{"id", 41}, {"archGroupId", 31}, {"name", "Primary"}});
    db.insert("archGroupCopy", {{"id", 42}, {"archGroupId", 32}, {"name", "Primary"}});
  }
  // 0 with XML, or -1 with the wrapper's error text in ERROR.
  static int convert(const std::string& document, std::string& xml, std::string& error) {
    SprocWrapper<EntityNameToIdConverter, EntityNameToIdConverter_t> sp("EntityNameToIdConverter", nullptr);
    sp.getCursor()->setValues(document.c_str());
    // On failure the wrapper leaves the caller's xml as it was, which the malformed document test
    // relies on.
    const int code = sp.getXMLFromCursor(xml, nullptr, false, true);
    // Fetched after the run, since the text belongs to the outcome of that run; on success it
    // merely feeds the assertion message.
    error = sp.getErrorString();
    return code;
  }
};

// A found id is written directly before the name it belongs to, and an element without a match
// comes back without one. Copies take two steps: SP2 gives policy 32, and Primary within 32 gives
// copy 42, while a given policy id 31 leads to copy 41. The name with OR in it has to be compared
// as plain data; read as SQL it could match a library and gain an id.
TEST_F(ConverterBodies, FillsTheIdsOfNamedEntitiesAndLeavesTheRestAsItWas) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a library by its alias, without regard to case", "<r><library libraryName=\"library a\"/></r>",
       "<r><library libraryId=\"3\" libraryName=\"library a\"/></r>"},
      {"an id of 0 counts as none", "<r><library libraryId=\"0\" libraryName=\"Library A\"/></r>",
       "<r><library libraryId=\"3\" libraryName=\"Library A\"/></r>"},
      {"a name holding quotes", "<r><library libraryName=\"O&apos;Brien&apos;s\"/></r>",
       "<r><library libraryId=\"4\" libraryName=\"O'Brien's\"/></r>"},
      {"an unknown name", "<r><library libraryName=\"x' OR '1'='1\"/></r>",
       "<r><library libraryName=\"x' OR '1'='1\"/></r>"},
      {"an id given stays", "<r><library libraryId=\"5\" libraryName=\"Library A\"/></r>",
       "<r><library libraryId=\"5\" libraryName=\"Library A\"/></r>"},
      {"mount path, client and media agent",
       "<r><mp mountPathName=\"MP1\"/><c clientName=\"client9\"/><m mediaAgentName=\"ma8\"/>"
       "<m mediaAgentName=\"client9\"/></r>",
       "<r><mp mountPathId=\"21\" mountPathName=\"MP1\"/><c clientId=\"9\" clientName=\"client9\"/>"
       "<m mediaAgentId=\"8\" mediaAgentName=\"ma8\"/><m mediaAgentName=\"client9\"/></r>"},
      {"a copy within its policy, named or given",
       "<r><copy storagePolicyName=\"SP2\" copyName=\"Primary\"/><copy storagePolicyId=\"31\" copyName=\"Primary\"/>"
       "<copy copyName=\"Primary\"/></r>",
       "<r><copy storagePolicyId=\"32\" storagePolicyName=\"SP2\" copyId=\"42\" copyName=\"Primary\"/>"
       "<copy storagePolicyId=\"31\" copyId=\"41\" copyName=\"Primary\"/><copy copyName=\"Primary\"/></r>"},
      {"the root itself, and deeper elements", "<r libraryName=\"Library A\"><a><b><c clientName=\"ma8\"/></b></a></r>",
       "<r libraryId=\"3\" libraryName=\"Library A\"><a><b><c clientId=\"8\" clientName=\"ma8\"/></b></a></r>"},
  };
  // Both bases can work on the rows of one setup because the conversion is expected to change the
  // document and not the tables.
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      std::string xml, error;
      ASSERT_EQ(convert(c.in, xml, error), 0) << error;
      // The output is compared as text, so the declaration in front, the attribute order and the
      // quote style are part of the contract. The &apos; of the input comes back as a bare quote.
      EXPECT_EQ(xml, "<?xml version='1.0' encoding='utf-8' ?>" + c.out);
    }
  }
}

// The four inputs are a mismatched tag, plain text, an empty string and a document with its own
// entity declaration. The last is well-formed XML, yet it has to be refused with the same error as
// the others.
TEST_F(ConverterBodies, AMalformedDocumentFailsWithAnErrorText) {
  for (const std::string& bad : {std::string("<r><a></r>"), std::string("not xml"), std::string(""),
                                 std::string("<!DOCTYPE r [<!ENTITY e \"x\">]><r a=\"&e;\"/>")}) {
    SCOPED_TRACE(bad);
    std::string xml = "unchanged", error;
    EXPECT_EQ(convert(bad, xml, error), -1);
    EXPECT_EQ(xml, "unchanged");
    EXPECT_NE(error.find("does not parse"), std::string::npos) << error;
  }
}

// ---- Archiver job presence -------------------------------------------------

// Client 8: application 100 (an archiver) with job 1, application 101 with
// job 2.  Client 9 is an endpoint client: application 102 with job 3 and
// application 103 (an archiver) with job 4.  Job 5's details lie in another
// Domion, so it has no application.
class ArchiverBodies : public NativeClientBodies {
 protected:
  void SetUp() override {
    client(8, "ma8");
    client(9, "laptop9");
    // This association row is what sets client 9 apart from client 8 and makes it an endpoint
    // client.
    db.insert("App_BrinkDriveAssociation", {{"clientId", 9}, {"entityType", 3}, {"entityId", 1}});
    // Types 54 and 52 have to count as archivers and 33 must not; each client gets one application
    // of either kind.
    for (const auto& [app, clientId, type] : {std::tuple{100, 8, 54}, std::tuple{101, 8, 33},
                                              std::tuple{102, 9, 33}, std::tuple{103, 9, 52}}) {
      db.insert("APP_Application", {{"id", app}, {"clientId", clientId}, {"appTypeId", type}});
    }
    // Every job has its JMJobInfo row in Domion 2, and the third value goes to the details row
    // alone. Job 5 names application 100 but has its details in Domion 3; joined on the job id
    // only, it would raise client 8's count from 1 to 2.
    for (const auto& [job, app, domion] : {std::tuple{1, 100, 2}, std::tuple{2, 101, 2}, std::tuple{3, 102, 2},
                                           std::tuple{4, 103, 2}, std::tuple{5, 100, 3}}) {
      db.insert("JMJobInfo", {{"jobId", job}, {"domionId", 2}});
      db.insert("JMAdminJobInfoTable", {{"jobId", job}, {"domionId", domion}, {"appID", app}});
    }
  }
};

// The first column counts archiver jobs and the third the jobs of endpoint clients, archiver or
// not: client 9 gives 1 (job 4) and 2 (jobs 3 and 4), and with client 8 the answer is 2 and 2. A
// subclient narrows the client beside it, so 101 gives 0 although client 8 has job 1. An id
// outranks a name, names ignore case, and a job reached by two routes counts once.
TEST_F(ArchiverBodies, CountsTheNamedEntitiesJobsInOneRow) {
  using Row = std::tuple<int, int, int>;
  struct Case {
    const char* what;
    std::string request;
    Row answer;
  };
  const Case cases[] = {
      {"a client with an archiver job", "<req><client clientId=\"8\"/></req>", {1, 0, 0}},
      {"a subclient without one, its client named beside it",
       "<req><entity clientId=\"8\" subclientId=\"101\"/></req>", {0, 0, 0}},
      {"an archiver subclient", "<req><entity clientId=\"8\" subclientId=\"100\"/></req>", {1, 0, 0}},
      {"an endpoint client", "<req><client clientId=\"9\" clientName=\"other\"/></req>", {1, 0, 2}},
      {"a client by name", "<req><client clientName=\"MA8\"/></req>", {1, 0, 0}},
      {"a client and its subclient count a job once",
       "<req><client clientId=\"8\"/><sub subclientId=\"100\"/></req>", {1, 0, 0}},
      {"both clients", "<req><a clientId=\"8\"/><b><c clientId=\"9\"/></b></req>", {2, 0, 2}},
      {"nothing named", "<req><client clientName=\"nobody\"/></req>", {0, 0, 0}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      MMIsEntityHasArchiverJob presence(nullptr);
      presence.setValues(c.request.c_str(), 0);
      // Comparing whole row lists also checks that exactly one row comes back, even when the
      // request names nobody known.
      EXPECT_EQ(readRows(presence,
                         [](const MMIsEntityHasArchiverJob_t& r) {
                           return Row{r.o_hasArchiverJob, r.o_reserveOutput, r.o_hasBrinkBackupJobs};
                         }),
                std::vector<Row>{c.answer});
    }
  }
}

// An unknown name yields a row of zeros, but a request that does not parse yields an error, so a
// caller can tell "no jobs" from "not understood".
TEST_F(ArchiverBodies, AMalformedRequestGivesNoRow) {
  MMIsEntityHasArchiverJob presence(nullptr);
  presence.setValues("<req><client clientId=\"8\"></req>", 0);
  const int code = getOneRow(&presence, false, -1, 0);
  EXPECT_EQ(code, mm::db::kErrRefused);
  EXPECT_NE(std::string(presence.getErrorStr(code)).find("does not parse"), std::string::npos);
}

// ---- Data interface pairs ---------------------------------------------------

App::DataInterface side(int64_t clientId, const std::string& clientName, const std::string& interfaceName) {
  KvEntities::ClientEntity client;
  // An id of 0 or an empty name leaves its field unset, not stored as 0 or "". A request can thus
  // name a client by id alone or by name alone.
  if (clientId != 0) client.setInt(0, clientId);
  if (!clientName.empty()) client.setText(1, clientName);
  App::DataInterface dataInterface;
  dataInterface.setObject(6, client);
  dataInterface.setText(7, interfaceName);
  return dataInterface;
}

// A source of 0 means the request carries no id and sourceName stands in for it. The destination
// has no name here, so it has to be given by id.
struct Pair {
  int64_t source;
  std::string sourceName, sourceInterface;
  int64_t destination;
  std::string destinationInterface;
  int64_t active;
};

// Requests are built with the message classes and not typed as XML, so quotes in interface names,
// as in "eth'0", are escaped by the serializer. Fields go by position: 1 is the source, 2 the
// destination, 3 the active flag, and the request's list 1 holds the pairs.
std::string pairRequest(const std::vector<Pair>& pairs) {
  App::CreateOrUpdateDataInterfacePairsReq request;
  for (const Pair& p : pairs) {
    App::DataInterfacePair pair;
    pair.setObject(1, side(p.source, p.sourceName, p.sourceInterface));
    pair.setObject(2, side(p.destination, "", p.destinationInterface));
    pair.setInt(3, p.active);
    request.list(1)->append(pair);
  }
  std::string text;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

class PairBodies : public NativeClientBodies {
 protected:
  void SetUp() override {
    client(8, "ma8");
    client(9, "store9");
    client(10, "ma10");
  }
  using Row = std::tuple<int, std::string, std::string, int, std::string, std::string, int>;
  // Runs one request and collects the rows returned. The procedure gets no transaction, so whether
  // its work is committed at once depends on the caller having one open.
  static std::vector<Row> store(const std::string& request) {
    APPStoreDataInterfacePairs pairs(nullptr);
    pairs.setIsolationType(4);
    pairs.setValues(request.c_str(), 0);
    // Building a std::string from a null pointer is undefined, so a missing client name becomes a
    // visible mark that fails the comparison instead.
    const auto text = [](const char* t) { return t ? std::string(t) : std::string("(null)"); };
    return readRows(pairs, [&](const APPStoreDataInterfacePairs_t& r) {
      return Row{r.sourceClientId, text(r.sourceClientName), r.sourceClientInterface, r.destClientId,
                 text(r.destClientName), r.destClientInterface, r.active};
    });
  }
  std::vector<std::string> pipelines() {
    std::vector<std::string> out;
    for (const auto& row : db.rows("SELECT srcClientId, destClientId, srcInterface, destInterface, status, "
                                   "srcClientGroupId, destClientGroupId FROM archPipeline ORDER BY pipelineId")) {
      std::string line;
      for (const auto& value : row) line += mm::db::asText(value) + "|";
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(PairBodies, StoresEachPairOnceAndReturnsItWithTheClientNames) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // Without this the second round would find the first round's pairs and update them, and
    // inserting would go untested on that base.
    db.exec("DELETE FROM archPipeline");
    const std::string first = pairRequest({{8, "", "ma8.example", 9, "10.0.0.9", 1}, {10, "", "eth'0", 9, "10.0.0.9", 1}});
    EXPECT_EQ(store(first), (std::vector<Row>{{8, "ma8", "ma8.example", 9, "store9", "10.0.0.9", 1},
                                              {10, "ma10", "eth'0", 9, "store9", "10.0.0.9", 1}}));
    // The same pairs again (interfaces in other capitals), the second now
    // inactive: no new pipeline, the status follows.
    const std::string again = pairRequest({{8, "", "MA8.example", 9, "10.0.0.9", 1}, {10, "", "eth'0", 9, "10.0.0.9", 0}});
    // Pairs that already exist are returned as well, not just new ones.
    EXPECT_EQ(store(again).size(), 2u);
    // The first spelling "ma8.example" stays although the second request wrote "MA8.example"; of
    // the existing row just the status changes.
    EXPECT_EQ(pipelines(), (std::vector<std::string>{"8|9|ma8.example|10.0.0.9|1|0|0|", "10|9|eth'0|10.0.0.9|0|0|0|"}));
    EXPECT_EQ(db.committedCount("archPipeline"), 2);  // no transaction: committed at once
  }
}

// A pair is dropped when either side is unknown, 77 as a source or 78 as a destination, without
// refusing the pairs around it. The middle pair has no source id, and its name ma10 leads to
// client 10.
TEST_F(PairBodies, APairNamingAnUnknownClientIsLeftOutAndANameStandsForAMissingId) {
  const std::string request =
      pairRequest({{77, "", "eth0", 9, "10.0.0.9", 1}, {0, "ma10", "eth1", 9, "10.0.0.9", 1}, {8, "", "eth2", 78, "x", 1}});
  EXPECT_EQ(store(request), (std::vector<Row>{{10, "ma10", "eth1", 9, "store9", "10.0.0.9", 1}}));
  EXPECT_EQ(db.count("archPipeline"), 1);
}

// One bad request is cut short; the other is well-formed but has the root of a different message,
// and both have to be refused.
TEST_F(PairBodies, AnUnreadableRequestOrAFailureHalfWayStoresNothing) {
  for (const std::string& bad : {std::string("<App_CreateOrUpdateDataInterfacePairsReq>"),
                                 std::string("<App_GenericResp errorCode=\"1\"/>")}) {
    APPStoreDataInterfacePairs pairs(nullptr);
    pairs.setValues(bad.c_str(), 0);
    EXPECT_EQ(getOneRow(&pairs, false, -1, 0), mm::db::kErrRefused);
  }
  // Each pair reads its two clients, then updates and inserts: the eighth
  // statement falls in the second pair, after the first is stored.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 8);
  APPStoreDataInterfacePairs pairs(nullptr);
  const std::string request = pairRequest({{8, "", "a", 9, "b", 1}, {10, "", "c", 9, "d", 1}});
  pairs.setValues(request.c_str(), 0);
  EXPECT_EQ(getOneRow(&pairs, false, -1, 0), mm::db::kErrInjected);
  mm::db::fault::clearFaults();
  // Zero means the first pair was undone too: the request is stored whole or not at all.
  EXPECT_EQ(db.committedCount("archPipeline"), 0);
}

// The procedure is built without a transaction but has to work within the one already open here.
// Had it committed by itself, as it does when none is open, the rollback would leave the pipeline
// behind.
TEST_F(PairBodies, SharesTheCallersOpenTransaction) {
  {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_EQ(store(pairRequest({{8, "", "a", 9, "b", 1}})).size(), 1u);
    EXPECT_EQ(tran.rollbackTran(), 0);
  }
  EXPECT_EQ(db.count("archPipeline"), 0);
}

// ---- File system agent type ------------------------------------------------

TEST_F(NativeClientBodies, FileSystemAgentTypeFollowsTheOperatingSystem) {
  // The agent type hangs on OSType: 1 gives 33, 2 gives 29, and 5 has no agent. Client 11 points
  // at operating system 77, which has no row, and ends like the appliance with code 4.
  db.insert("simOperatingSystem", {{"id", 1}, {"OSName", "Windows Server"}, {"OSType", 1}});
  db.insert("simOperatingSystem", {{"id", 2}, {"OSName", "Linux"}, {"OSType", 2}});
  db.insert("simOperatingSystem", {{"id", 3}, {"OSName", "Appliance"}, {"OSType", 5}});
  client(8, "win", 1);
  client(9, "linux", 2);
  client(10, "appliance", 3);
  client(11, "unknown os", 77);
  struct Case {
    int client, code, appType;
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // Code 100 for client 99 means that there is no such client, whereas 4 means that the client
    // exists but no agent type fits it.
    for (const Case& c : {Case{8, 0, 33}, Case{9, 0, 29}, Case{10, 4, 0}, Case{11, 4, 0}, Case{99, 100, 0}}) {
      SCOPED_TRACE(std::to_string(c.client) + (newBase ? " (new base)" : " (old base)"));
      AppGetFSAppTypeByClientId type(nullptr);
      type.setValues(c.client, 0, 0, 0);
      const int code = getOneRow(&type, false, -1, 0);
      EXPECT_EQ(code, c.code) << type.getErrorStr(code);
      // The row is looked at on success alone, so the 0 given as the type of the failing cases is
      // a filler and not an expected value.
      if (code == 0) {
        EXPECT_EQ(type.getDataPtr()->o_appType, c.appType);
      }
      if (code == 4) {
        EXPECT_NE(std::string(type.getErrorStr(code)).find("no file system agent"), std::string::npos);
      }
    }
  }
}

}  // namespace
