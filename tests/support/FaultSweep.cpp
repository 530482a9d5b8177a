// The fault sweep (see the header).
#include "support/FaultSweep.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/EvMediaMgr_hostcalls_table.h"
#include "gui_server/EvMediaMgr_xmlfailure.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "platform/net/RecordingConnection.h"
#include "support/RequestUser.h"

namespace mm::test {
namespace {

using mm::db::fault::FaultOn;

// Ends the sweep of a request that never stops reaching new statements.
constexpr int kMaxSteps = 10000;

struct Target {
  bool found = false;
  bool xml = true;
  mm::hostcalls::Entry entry;
};

Target targetOf(const SweepRequest& request) {
  Target t;
  if (request.hostCall.empty()) {
    t.found = true;
    return t;
  }
  t.found = mm::hostcalls::processTable().find(request.hostCall, &t.entry);
  t.xml = t.entry.kind == mm::hostcalls::CallKind::Xml;
  return t;
}

// USERNAME is read once, before any fault is armed.
SweepReply runOnce(EvMediaMgr& mgr, const SweepRequest& request, const Target& target, const std::string& userName) {
  SweepReply reply;
  mm::net::RecordingSocket socket;
  auto info = std::make_unique<MessageInfo>();
  info->connection = socket.socket;
  info->userId = request.userId;
  info->setUserName(userName.c_str());
  info->header.sequenceNumber = request.sequenceNumber;
  if (request.binary) request.binary(*info);
  reply.text = request.text;
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    if (request.hostCall.empty()) {
      reply.result = mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, request.typeCode, reply.text);
    } else {
      mm::hostcalls::CallArgs args;
      args.info = info.get();
      args.jobContext = request.jobContext;
      if (target.xml) args.text = &reply.text;
      reply.returned = mgr.HandleHostCall(target.entry, args, &reply.result);
    }
  }
  reply.replies = socket.recorder->replies();
  return reply;
}

bool failedByDefault(const SweepReply& reply, bool xml) {
  if (!reply.returned) return true;
  if (xml) {
    long long code = 0;
    std::string message;
    return reply.text.empty() || mm::xmlfailure::isGenericError(reply.text, &code, &message);
  }
  for (const mm::net::DecodedReply& r : reply.replies) {
    if (r.replyType == mm::net::kPlainReplyType) {
      if (const auto* success = r.find(mm::net::kPlainSuccessElement); success && success->i32() == 0) return true;
    } else if (const auto* result = r.find(2051); result && result->i32() == 0) {
      return true;
    }
  }
  return false;
}

std::string describe(const SweepReply& reply) {
  std::ostringstream s;
  s << (reply.returned ? "returned " : "threw; ") << reply.result;
  if (!reply.text.empty()) s << ", text " << reply.text;
  for (const auto& r : reply.replies) s << ", reply of type " << r.replyType;
  return s.str();
}

// The tables whose rows differ, each with its rows before and after.
std::string differences(const Snapshot& before, const Snapshot& after) {
  std::ostringstream s;
  auto rowsOf = [](const Snapshot& snap, const std::string& table) {
    auto it = snap.find(table);
    return it == snap.end() ? std::vector<std::string>{} : it->second;
  };
  Snapshot all = before;
  all.insert(after.begin(), after.end());
  for (const auto& [table, unused] : all) {
    const auto b = rowsOf(before, table), a = rowsOf(after, table);
    if (a == b) continue;
    s << table << ": before";
    for (const auto& row : b) s << " [" << row << "]";
    s << "; after";
    for (const auto& row : a) s << " [" << row << "]";
    s << "\n";
  }
  return s.str();
}

std::map<std::string, size_t> rowCounts(const Snapshot& snap) {
  std::map<std::string, size_t> counts;
  for (const auto& [table, rows] : snap) counts[table] = rows.size();
  return counts;
}

// The files of a fixture's database, kept once and put back before each
// run: much cheaper than installing the schema again.
class SavedFiles {
 public:
  explicit SavedFiles(const std::string& path) : path_(path) {
    mm::db::closeDatabase();  // the last connection folds the write-ahead log into the file
    for (const std::string& file : files()) bytes_.push_back(read(file));
    reopen();
  }
  void restore() const {
    mm::db::closeDatabase();
    const std::vector<std::string> names = files();
    for (size_t i = 0; i < names.size(); ++i) {
      std::filesystem::remove(names[i] + "-wal");
      std::filesystem::remove(names[i] + "-shm");
      std::ofstream(names[i], std::ios::binary | std::ios::trunc) << bytes_[i];
    }
    reopen();
  }

 private:
  std::vector<std::string> files() const { return {path_, path_ + ".platform"}; }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void reopen() const {
    std::string error;
    if (mm::db::openDatabase(path_, &error) != 0) ADD_FAILURE() << "openDatabase: " << error;
  }

  std::string path_;
  std::vector<std::string> bytes_;
};

// Whether the failure armed for ON is still waiting, that is the run ended
// before it reached the statement or commit to fail: a probe of its own
// then fails.  Disarms the hook either way.
bool stillArmed(FaultOn on) {
  mm::log::Capture quietProbe;
  bool armed;
  if (on == FaultOn::Statement) {
    armed = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1").code == mm::db::kErrInjected;
  } else {
    DBtran probe;
    armed = probe.startTran() == mm::db::kOk && probe.commitTran(false) == mm::db::kErrInjected;
  }
  mm::db::fault::clearFaults();
  return armed;
}

}  // namespace

SweepCount faultSweep(const SweepFixture& fixture, const SweepRequest& request, const SweepChecks& checks) {
  SweepCount count;
  const Target target = targetOf(request);
  if (!target.found) {
    ADD_FAILURE() << "no host call is registered as " << request.hostCall;
    return count;
  }
  auto failed = [&](const SweepReply& reply) {
    return checks.failed ? checks.failed(reply) : failedByDefault(reply, target.xml);
  };
  TestDb db(fixture.mainDdl);
  if (fixture.rows) fixture.rows(db);
  const SavedFiles fixtureFiles(db.path());
  EvMediaMgr mgr;  // one object for every run, as in the host

  std::string userName;
  {
    MessageInfo named;
    setRequestUser(named, request.userId);
    userName = named.userName;
  }
  const SweepReply served = runOnce(mgr, request, target, userName);
  if (failed(served)) ADD_FAILURE() << "the request fails without a fault: " << describe(served);
  const Snapshot servedRows = db.committedRows();
  const std::map<std::string, size_t> servedCounts = rowCounts(servedRows);

  for (FaultOn on : {FaultOn::Statement, FaultOn::Commit}) {
    const char* what = on == FaultOn::Statement ? "statement" : "commit";
    for (int k = 1;; ++k) {
      if (k > kMaxSteps) {
        ADD_FAILURE() << "the request still reaches a new " << what << " after " << kMaxSteps;
        break;
      }
      SCOPED_TRACE(testing::Message() << "failing " << what << " " << k);
      fixtureFiles.restore();
      const Snapshot before = db.committedRows();
      mm::db::fault::failNth(on, k);
      const SweepReply reply = runOnce(mgr, request, target, userName);
      if (stillArmed(on)) {
        (on == FaultOn::Statement ? count.statements : count.commits) = k - 1;
        break;
      }
      EXPECT_EQ(mm::db::openTranCount(), 0u) << "a transaction was left open";
      mm::db::rollbackTransBeyond(0);
      const Snapshot after = db.committedRows();
      const bool absorbed = checks.absorbed && checks.absorbed(reply, before, servedRows, after);
      if (!absorbed) {
        EXPECT_TRUE(failed(reply)) << "not a failure reply: " << describe(reply);
        if (checks.survivors) {
          checks.survivors(before, after);
        } else {
          EXPECT_TRUE(after == before) << "rows changed:\n" << differences(before, after);
        }
      }

      const SweepReply again = runOnce(mgr, request, target, userName);
      EXPECT_FALSE(failed(again)) << "the next request was not served: " << describe(again);
      if (!checks.survivors) {
        EXPECT_TRUE(rowCounts(db.committedRows()) == servedCounts)
            << "the next request left other rows than a run without faults";
      }
    }
  }
  return count;
}

}  // namespace mm::test
