// The requests the two-writer oracle meets at their places
// (TwoWriterRequests.h).
#include "oracles/TwoWriterRequests.h"

#include <algorithm>

namespace mm::test {

OtherWrite sqlWrite(const std::string& statement) { return {statement, {}}; }

std::string preparedDatabase(const CorpusRequest& request, const Fixture& fixture, std::string& error) {
  const std::string db = restoredDatabase(request);
  if (!fixture.main.empty() && !commitOtherWrites(db, fixture.main, error)) return db;
  if (!fixture.platform.empty()) commitOtherWrites(db + ".platform", fixture.platform, error);
  return db;
}

namespace {

// A request of the oracle's own, on the host-call seeds' database (the
// demo's rows and more).
struct OwnRequest {
  const char* name;
  int user;
  int jobContext;                               // 0: none
  std::vector<std::string> handlerAndElements;  // mmhost's words after its options; kRequestFileMark for the text
  const char* requestText;                      // an XML request's text ("xml"), or "" ("bin")
  Fixture fixture;
  CallAnswers answers;
};

// The oracle's own requests: requests of several operations, each passing a
// place of an earlier operation with a later one after it, and requests
// whose rights come ways the corpus does not take (a policy, a store's
// copy, the media agent rule, the sight of a storage policy) or whose
// outside world the corpus database does not answer.  They stay out of the seed corpus while the
// whole-or-nothing oracle reports what their later operation's failure
// answers (the reply does not say what the earlier operation kept, or
// carries a statement's text).
const OwnRequest kOwnRequests[] = {
    {"spare group control: a rename, then a low water mark", 2, 0,
     {"onMsgSpareMediaGroupControl", "4108=i:1", "4109=i:1", "4119=s:Renamed", "4001=i:17", "4116=i:3", "4001=i:15"},
     "", {}, {}},
    {"spare group control: a scheduled export, then a rename", 2, 0,
     {"onMsgSpareMediaGroupControl", "4108=i:1", "4060=x:0000000001000000", "4114=i:1", "4001=i:5", "4109=i:1",
      "4119=s:Renamed", "4001=i:17"},
     "", {}, {}},
    {"unidentified group control: two moves of one medium each", 2, 0,
     {"onMsgUnidentifiedGroupControl", "4108=i:1", "4110=i:61", "4111=i:1", "4117=i:1", "4001=i:18", "4001=i:18"},
     "", {}, {}},
    {"media movement policy control: a clone, a run now and another clone", 2, 0,
     {"onMsgTmPolicyControl", "8462=is:5801:Copied", "4001=i:115", "8462=is:5801:Weekly", "4001=i:98",
      "8462=is:5801:Copied2", "4001=i:115"},
     "", {}, {}},
    {"media movement policy control: a policy with a schedule made, then a clone of it", 11, 0,
     {"onMsgTmPolicyControl", "8462=is:0:Timed", "8464=x:010000001100000054617065206f6e6500",
      "8465=x:000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffff"
      "000000000000000074696d65642072756c6500",
      "2333=x:6576657279206e6967687400",
      "4060=x:00000000010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000",
      "4106=i:2", "4001=i:1", "8462=is:5803:Copied", "4001=i:115"},
     "", {}, {}},
    // A policy linked to copy 7 of storage policy 6, which its user sees
    // through one right of its own there, then a clone of it: the clone
    // links the copy again on that sight alone.
    {"media movement policy control: a policy linked to a copy made, then a clone of it", 11, 0,
     {"onMsgTmPolicyControl", "8462=is:0:Linked", "8464=x:010000001100000054617065206f6e6500",
      "8465=x:000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffff"
      "000000000000000074696d65642072756c6500",
      "8463=x:0100000011000000546170654c69623100", "8468=x:0600000007000000", "4106=i:2", "4001=i:1",
      "8462=is:5803:Copied", "4001=i:115"},
     "",
     {{sqlWrite("INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
                "VALUES (1, 11, 226, 2050, 6, 2)")},
      {}},
     {}},
    {"media control: an inventory task, then a description", 2, 0,
     {"onMsgMediaControl", "4106=i:2", "4108=i:1", "8329=is:5:S5", "4001=i:74", "4114=i:1", "8158=s:after-task",
      "4001=i:15"},
     "", {}, {}},
    {"library control: a scheduled export, then a property", 2, 1,
     {"onMsgLibraryControl", "4108=i:1", "8081=i:1", "4060=x:0000000001000000", "2333=s:nightly", "4114=i:1",
      "4118=s:Vault", "8351=i:1", "4001=i:5", "8323=i:5", "4001=i:15"},
     "", {}, {}},
    {"library control: an erase task, then a property", 1, 5,
     {"onMsgLibraryControl", "4108=i:1", "4001=i:101", "8081=i:1", "8323=i:7", "4001=i:15"}, "", {}, {}},
    {"scheduled library operations: two operations, each with its task", 2, 1,
     {"onMsgScheduledLibraryOperations", "4108=i:1", "4115=i:1", "9278=i:7", "4001=i:146", "4115=i:2", "9278=i:9",
      "4001=i:146"},
     "", {}, {}},
    {"shelf library control: two installs", 1, 0,
     {"onMsgShelfLibraryControl", "8180=x:1400000008000000010000000000000000000000000000000000000000000000536865",
      "8154=t:north", "4001=i:16", "8154=t:south", "4001=i:16"},
     "", {}, {}},
    {"media agent control: the network retry settings, then a description", 2, 0,
     {"onMsgMediaAgentControl", "4106=i:2", "4107=i:1", "2055=is:1:ma1", "7460=i:0",
      "15915=x:010000000a00000003000000", "4001=i:15", "8153=s:after-call", "4001=i:15"},
     "", {}, {}},
    // The immediate export through library control: the hardware takes the
    // export (the demo's answer is one library control refuses), a property
    // follows.
    {"library control: an immediate export, then a property", 2, 0,
     {"onMsgLibraryControl", "4108=i:1", "8081=i:1", "4114=i:1", "4118=s:Vault", "4001=i:5", "8323=i:5", "4001=i:15"},
     "", {}, {"LibraryHardware.exportMediaBulk"}},
    // An operation whose outside call the hardware or the client takes,
    // then a later operation: each call is a place a later operation
    // follows.
    {"index cache control: a server profile made, then renamed", 1, 0,
     {"onMsgIndexCacheControl", "9097=is:0:srv", "9430=is:1:ma1", "4001=i:155", "9097=is:20:renamed", "4001=i:160"},
     "", {}, {}},
    {"library control: an import into a library that is ready, then a property", 2, 0,
     {"onMsgLibraryControl", "4108=i:1", "8081=i:1", "4001=i:4", "8323=i:5", "4001=i:15"},
     "",
     {{sqlWrite("UPDATE MMLibrary SET LibraryBroken = 0, LibraryEnabled = 1, LibrarySoftState = 1 "
                "WHERE LibraryId = 1")},
      {sqlWrite("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
                "('LibraryHardware', 'identifyNewMedia', '', 0, '2 1')")}},
     {"LibraryHardware.importMedia"}},
    {"library control: a scheduled erase, then a property", 1, 77,
     {"onMsgLibraryControl", "4108=i:1", "2049=is:1:TapeLib1", "4060=x:00000000010000000000000000000000",
      "9152=i:70", "4001=i:100", "8081=i:1", "8323=i:7", "4001=i:15"},
     "", {}, {}},
    {"library control: media marked exported, then a property", 2, 0,
     {"onMsgLibraryControl", "4108=i:1", "4118=s:Vault", "8107=is:0:box", "4001=i:87", "8081=i:1", "8323=i:5",
      "4001=i:15"},
     "", {}, {"LibraryHardware.markMediaLogicallyExported"}},
    {"library control: a magnetic library migrated, then a property", 2, 0,
     {"onMsgLibraryControl", "4108=i:1", "8081=i:3", "4107=i:1", "4001=i:45", "8081=i:1", "8323=i:5", "4001=i:15"},
     "", {}, {"LibraryHardware.migrateMagneticLibrary"}},
    {"media control: a scheduled export, then a description", 2, 0,
     {"onMsgMediaControl", "2333=s:weekly", "4060=x:0000000001000000", "4114=i:2", "4001=i:5", "4108=i:1", "4114=i:1",
      "8158=s:after-schedule", "4001=i:15"},
     "", {}, {}},
    {"media control: a blind media search, then a description", 2, 77,
     {"onMsgMediaControl", "4108=i:1", "4118=s:N7", "4001=i:76", "4114=i:1", "4118=s:Vault", "8158=s:after-search",
      "4001=i:15"},
     "", {}, {"LibraryHardware.mountAndSearchBlindMedia"}},
    // The administrator moves a medium to another library's spare group,
    // then identifies new media in the first library; and a user who
    // administers both libraries.
    {"media control: a medium moved to library 3, then new media identified in library 1", 1, 0,
     {"onMsgMediaControl", "4106=i:2", "4108=i:1", "4114=i:2", "8272=i:3", "4111=i:3", "4001=i:145", "2251=s:N8",
      "4001=i:35"},
     "", {}, {"LibraryHardware.getNewMediaSlotMap", "LibraryHardware.identifyNewMediaBySlotId"}},
    {"media control: a medium moved to library 3, then new media identified in library 1, by the administrator "
     "of both", 8, 0,
     {"onMsgMediaControl", "4106=i:2", "4108=i:1", "4114=i:2", "8272=i:3", "4111=i:3", "4001=i:145", "2251=s:N8",
      "4001=i:35"},
     "", {}, {"LibraryHardware.getNewMediaSlotMap", "LibraryHardware.identifyNewMediaBySlotId"}},
    // Two history rows of policy 5801 commanded by the user who manages
    // that policy alone.
    {"media movement history control: two rows of one policy commanded", 29, 0,
     {"onMsgTmHistoryControl", "8477=i:5801", "8477=i:5802", "4001=i:2"}, "", {}, {}},
    // Two media of one action commanded by a user who manages its policy
    // and moves media of library 1.
    {"media movement action control: two media of one action commanded", 56, 0,
     {"onMsgTmActionControl", "8460=i:5802", "2250=is:1:000001L8", "2250=is:2:000002L8", "4001=i:2"},
     "",
     {{sqlWrite("INSERT INTO HMAction (ActionId, PolicyId, JobId_l, UserId, InTransitId, SourceId, DestinationId, "
                "ActionStartTime, ActionState, ActionType) VALUES (5802, 5801, 5802, 2, 5803, 5801, 5802, 1767225600, "
                "3, 1)"),
       sqlWrite("INSERT INTO SecUsers (UserId, UserName) VALUES (56, 'pol5801lib1')"),
       sqlWrite("INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
                "VALUES (1, 56, 10, 2052, 5801, 2), (1, 56, 20, 2049, 1, 2)")},
      {}},
     {}},
    // Two drives of library 1 reset by the manager of ma1, which controls
    // the library, where the media agent rule is on.
    {"drive control: two drives reset through the media agent rule", 32, 0,
     {"onMsgDriveControl", "4108=i:1", "4115=i:1", "4115=i:2", "4001=i:12"},
     "",
     {{sqlWrite("INSERT OR REPLACE INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, "
                "fallBackValueName) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', 1, 0, 1, 0, 1, 0, '')")},
      {}},
     {"LibraryHardware.resetDrive"}},
    // A drive operation that keeps its record at a commit point of its own
    // (its counters reset, the drive marked fixed), then a property of the
    // drive: each commit point is a place a later operation follows.
    {"drive control: the counters reset, then a description", 2, 0,
     {"onMsgDriveControl", "4108=i:1", "4115=i:1", "4001=i:39", "8157=s:after-reset", "4001=i:15"}, "", {}, {}},
    {"drive control: a drive marked fixed, then a description", 2, 0,
     {"onMsgDriveControl", "4108=i:1", "4115=i:2", "4001=i:81", "8157=s:after-fixed", "4001=i:15"}, "", {}, {}},
    // Media agent ma3 runs release 16 (11 and later, past 14: the oracle
    // databases' rows): the branches the handlers take for such a media
    // agent.  The configuration-only move of its partition 8031 to another of
    // its folders (no media agent of a lower release may take it), its
    // engine stopped first; the pruning of its store switched on, the
    // engine told; its index cache moved to a new folder.
    {"configuration-only move: the partition of ma3 (release 16) moved to another folder, its engine stopped", 36, 0,
     {"onMsgGetDDBMovePrerequisiteChecks", kRequestFileMark},
     "<MediaManager_CanDDBMoveRunReq storeId=\"803\" subStoreId=\"8031\" sourceMAClientId=\"3\" "
     "targetMAClientId=\"3\" sourcePath=\"/srv/ddb/ma3-moving\" targetPath=\"/srv/ddb/ma3-moved\" flags=\"1\"/>",
     {{},
      {sqlWrite("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
                "('DedupEngine', 'StopBySubStoreId', '803', 0, '')")}},
     {}},
    {"deduplication pruning switched on for the store of ma3 (release 16), its engine told", 24, 0,
     {"onMsgSetDedupDatabasePropertiesReq", kRequestFileMark},
     "<EVGui_SetDedupDatabasePropertiesReq><details domionId=\"2\" SIDBStoreId=\"803\" SIDBStoreName=\"Gold_Ma3_DDB\" "
     "storeFlags=\"536870912\"/></EVGui_SetDedupDatabasePropertiesReq>",
     {{},
      {sqlWrite("INSERT INTO PlatformAnswers (family, operation, target, code, output) VALUES "
                "('DedupEngine', 'InitializeByEngineId', '', 0, ''), ('DedupEngine', 'ConnectByEngineId', '', 0, ''), "
                "('DedupEngine', 'ControlPruningAndDVStat', '', 0, '')")}},
     {}},
    {"media agent control: the index cache of ma3 (release 16) moved", 1, 0,
     {"onMsgMediaAgentControl", "4106=i:2", "4107=i:3", "2055=is:3:ma3", "8034=s:/new3", "4001=i:15"}, "", {}, {}},
    // A disk library's thresholds and a tape library's test-unit-ready
    // interval set while the consoles are told of the change (the refresh
    // notice after the online switch): each record of an old value is
    // written after that notice.
    {"library control: a disk library online with its thresholds, the consoles told", 16, 0,
     {"onMsgLibraryControl", "4108=i:5", "8081=i:3", "2223=i:1", "9602=i:30", "9657=i:9", "4001=i:15"}, "",
     {{sqlWrite("INSERT INTO Registry (Section, Name, Value) VALUES ('MediaManager', 'nAutoRefreshConsole', '1')")}, {}},
     {}},
    {"library control: a tape library online with its test-unit-ready interval, the consoles told", 14, 0,
     {"onMsgLibraryControl", "4108=i:1", "8081=i:1", "2223=i:1", "8190=i:300", "4001=i:15"}, "",
     {{sqlWrite("INSERT INTO Registry (Section, Name, Value) VALUES ('MediaManager', 'nAutoRefreshConsole', '1')")}, {}},
     {}},
    // The index cache of ma1 moved to a new folder, its indices copied.
    {"media agent control: the index cache moved and its indices copied", 32, 0,
     {"onMsgMediaAgentControl", "4106=i:2", "4107=i:1", "2055=is:1:ma1", "8034=s:/new", "8360=i:30", "4001=i:15"},
     "", {}, {"MoveDir.safecopy"}},
    // The index cache of ma1 moved by a catalog migration while a job runs
    // on it.
    {"media agent control: the index directory moved by a catalog migration while a job runs", 32, 0,
     {"onMsgMediaAgentControl", "4106=i:2", "4107=i:1", "2055=is:1:ma1", "8034=s:/new", "4001=i:15"},
     "",
     {{sqlWrite("UPDATE APP_Client SET releaseId = 16 WHERE id = 1"),
       sqlWrite("INSERT INTO JMJobInfo (jobId, domionId, opType, state, shortMediaAgent) VALUES (41, 2, 3, 1, 'ma1')")},
      {}},
     {"RemoteService.stopAndSetNonResumeableFlag"}},
    // Two partitions of store 695 moved with their data copied, each by a
    // copy worker of its own.
    {"deduplication configuration: two partitions moved with their data copied", 6801, 0,
     {"0x0dd827c5", kRequestFileMark},
     "<EVGui_ParallelDedupConfigReq domionId=\"2\" copyId=\"7\" operation=\"4\" accessPathOperationMode=\"1\">"
     "<store storeId=\"695\" domionId=\"2\"/><config><mediaAgents><mediaAgent id=\"1\"/><subStores "
     "subStoreId=\"6951\"><accessPath accessPathId=\"695\" path=\"/srv/ddb/pair-a2\"/></subStores><subStores "
     "subStoreId=\"6952\"><accessPath accessPathId=\"696\" path=\"/srv/ddb/pair-b2\"/></subStores></mediaAgents>"
     "</config></EVGui_ParallelDedupConfigReq>",
     {}, {"MoveDir.safecopy", "MoveDir.copydirma"}},
    // Two partitions of store 690 moved to ma2 by a user who holds the
    // deduplication right on storage policy 6 and manages ma2.
    {"deduplication configuration: two partitions moved by the holder of the store's storage policy", 52, 0,
     {"0x0dd827c5", kRequestFileMark},
     "<EVGui_ParallelDedupConfigReq domionId=\"2\" copyId=\"7\" operation=\"4\" accessPathOperationMode=\"2\">"
     "<store storeId=\"690\" domionId=\"2\"/><config><mediaAgents><mediaAgent id=\"2\"/><subStores "
     "subStoreId=\"6901\"><accessPath accessPathId=\"690\" path=\"/srv/ddb/gold2\"/></subStores><subStores "
     "subStoreId=\"6902\"><accessPath accessPathId=\"691\" path=\"/srv/ddb/gold3\"/></subStores></mediaAgents>"
     "</config></EVGui_ParallelDedupConfigReq>",
     {{sqlWrite("INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, Enabled, SoftState) VALUES "
                "(691, 690, 1, '/srv/ddb/gold-b', 1, 1)"),
       sqlWrite("INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, domionId, GroupNumber, IdxCacheId, "
                "IdxAccessPathId, ClientId) VALUES (690, 6902, 2, 0, 690, 691, 1)"),
       sqlWrite("INSERT INTO SecUsers (UserId, UserName) VALUES (52, 'sp6ma2')"),
       sqlWrite("INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
                "VALUES (1, 52, 226, 2050, 6, 2), (1, 52, 10, 2048, 2, 2)")},
      {}},
     {"MoveDir.updateicl"}},
};

}  // namespace

const std::vector<PlaceRequest>& placeRequests() {
  static const std::vector<PlaceRequest> all = [] {
    std::vector<PlaceRequest> out;
    for (const CorpusRequest& request : corpusRequests()) out.push_back({request, {}, {}});
    for (const OwnRequest& own : kOwnRequests) {
      const bool xml = own.requestText[0] != '\0';
      CorpusRequest request;
      request.kind = CorpusKind::HostCall;
      request.name = std::string("the two-writer oracle's own request: ") + own.name;
      request.user = own.user;
      request.requestText = own.requestText;
      request.args = {xml ? "xml" : "bin", "--db", kDbMark, "--user", std::to_string(own.user)};
      if (own.jobContext != 0) {
        request.args.push_back("--job-context");
        request.args.push_back(std::to_string(own.jobContext));
      }
      request.args.insert(request.args.end(), own.handlerAndElements.begin(), own.handlerAndElements.end());
      request.handler = (xml ? "xml " : "bin ") + own.handlerAndElements.front();
      out.push_back({std::move(request), own.fixture, own.answers});
    }
    return out;
  }();
  return all;
}

std::optional<PlaceRequest> explored(const PlaceRequest& request, const PointsRun& served, PointsRun& out,
                                     std::string& error) {
  // A call answered as taken may lead to one more the database does not
  // take; a few rounds follow such a chain to its end.
  constexpr int kRounds = 4;
  PlaceRequest next = request;
  const PointsRun* last = &served;
  for (int round = 0; round < kRounds; ++round) {
    const CallAnswers notTaken = callsNotTaken(last->watched.changes);
    const size_t before = next.answers.size();
    next.answers.insert(notTaken.begin(), notTaken.end());
    if (next.answers.size() == before) break;
    out = runNotingPoints(next.request, next.request.user, preparedDatabase(next.request, next.fixture, error),
                          next.answers);
    if (!error.empty() || !out.watched.error.empty()) {
      if (error.empty()) error = out.watched.error;
      return std::nullopt;
    }
    last = &out;
  }
  if (last == &served) return std::nullopt;
  next.request.name += " (explored: the other side takes ";
  bool first = true;
  for (const std::string& call : next.answers) {
    if (request.answers.count(call)) continue;
    next.request.name += (first ? "" : ", ") + call;
    first = false;
  }
  next.request.name += ")";
  return next;
}

int operationElements(const CorpusRequest& request) {
  return static_cast<int>(std::count_if(request.args.begin(), request.args.end(),
                                        [](const std::string& arg) { return arg.rfind("4001=", 0) == 0; }));
}

}  // namespace mm::test
