// Every demo request and every seed of the request fuzz targets, run against
// the real bodies and procedures on its database put back as built:
//   - as its own user: it must not answer the database's failure ("The
//     information could not be read from or written to the database.") nor
//     log "statement failed", unless its name says it should (a name holding
//     "db_failure" or "database failure"), and a demo request ends with the
//     exit status scripts/run expects of it;
//   - as its own user and, when that run or the administrator's changed
//     anything (a request that changes nothing for either is a read, which
//     no other user's run can make change more), as each user of
//     kOracleUsers; then each of its variants that name other entities
//     (ReadVariants.h: from what the run of its served user read, its own
//     user's or else the first oracle user's whose run changed a row of the
//     main file or made an outside call; then RequestVariants.h: the listed
//     elements the reads did not vary) as that served user, and, when that
//     run is served, as each oracle user holding a right on the entity the
//     variant names (the 0, -1 and past 32 bits variants as the served user
//     alone): no row that no right of the user covers may change (the
//     rights oracle);
//   - a seed of ServedSeeds.txt stays served for its own user, whatever
//     refuses it (a guard, a handler's question, the reading of an element);
//   - every registration whose requests changed a row of the main file in
//     some run, or that says its handler writes, must have been served, with
//     such a change, to a user other than the administrator, unless
//     kAdministratorOnly says why no such user can exist; and every
//     registration that says it writes is reached by some request;
//   - as any user, a handler registered as reading writes no row of the main
//     file: the data layer refuses such a write (and fails the request), and
//     its count of refused writes must not move.
// The requests run in kParts tests, each registration's in runs of a few in
// a part, so `ctest -j` spreads them; the part of a registration's first
// request makes the last check, running its requests of other parts only
// when none of its own served a user other than the administrator.  MM_ORACLE_DUMP=PREFIX writes each run's changes to PREFIX.N.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "fuzz/oracles/AuditMap.h"
#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RequestUsers.h"
#include "fuzz/oracles/RightsCover.h"
#include "fuzz/oracles/RightsOracle.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestElements.h"
#include "oracles/OracleSuite.h"
#include "oracles/ReadVariants.h"
#include "oracles/RequestCorpus.h"
#include "oracles/RequestVariants.h"
#include "oracles/RunReads.h"
#include "oracles/StoredEntities.h"
#include "oracles/TwoWriterRun.h"
#include "platform/db/FaultHook.h"
#include "platform/db/LayerCounts.h"
#include "platform/db/RowChangeHook.h"
#include "platform/db/SqlExec.h"
#include "platform/net/EvReturnData.h"
#include "support/ScopedHandler.h"

namespace mm::test {
namespace {

constexpr int kParts = 40;
constexpr int kAdministrator = 1;
constexpr const char* kDatabaseFailure = "The information could not be read from or written to the database.";

// Requests whose refusal of a user asks a right beyond what the rows the
// request changed for another user show, and why: the rights oracle, which
// judges rows, cannot see the right (judgeRefusals passes them over).
const std::map<std::string, std::string>& asksBeyondItsRows() {
  static const std::map<std::string, std::string> rows = {
      {"host_call/libctl_optionbit4withoutthemanagementrightkeepsthenewde",
       "library control asks the management right whenever the option bits element sets bit 4 or 5, changed or not"},
      {"host_call/libctl_optionbit4withoutthemanagementrightkeepsthenewde_2",
       "library control asks the management right whenever the option bits element sets bit 4 or 5, changed or not"},
      {"host_call/mactl_document",
       "media agent control asks the right on the media agent of element 4107 before a client's registry keys"},
      {"host_call/mactl_media_agent_control_fault_sweep_client_property_",
       "media agent control asks the right on the media agent of element 4107 before a client's registry keys"},
      {"host_call/mactl_rename_second",
       "media agent control asks the right on the media agent of element 4107 before a client's rename"},
  };
  return rows;
}

// Registrations that only the administrator can be served by, and why.
const std::map<std::string, std::string>& administratorOnly() {
  static const std::map<std::string, std::string> rows = {};
  return rows;
}

// The seeds whose run as their own user serves them: each must stay served
// (a refusal by a guard, a handler's question or the reading of an element
// fails it).  A demo request is held to the status scripts/run expects.
constexpr const char* kServedSeedsFile = "tests/oracles/ServedSeeds.txt";

const std::set<std::string>& servedSeeds() {
  static const std::set<std::string> names = [] {
    std::set<std::string> out;
    std::ifstream in(std::string(MM_SOURCE_DIR) + "/" + kServedSeedsFile);
    if (!in) ADD_FAILURE() << "cannot read " << kServedSeedsFile;
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') out.insert(line);
    return out;
  }();
  return names;
}

bool nameAllowsDatabaseFailure(const std::string& name) {
  return name.find("db_failure") != std::string::npos || name.find("database failure") != std::string::npos;
}

// What one run changed.
struct Outcome {
  bool any = false;     // a row of either file
  bool main = false;    // a row of the main file
  bool served = false;  // a row of the main file or a recorded outside call
  // Answered as a refusal or a failure, with no row of the main file changed
  // and no outside call made.
  bool refused = false;
  bool covered = false;  // the rights oracle found every row covered
  std::vector<mm::oracle::RowChange> changes;
  std::string reply;  // what it printed
  mm::oracle::RequestContext context;
};

// The records a run writes at once (a refusal's alert, a failure's record),
// noted while it is alive: the audit map judges the records written with
// the changes.
class AtOnceRecords {
 public:
  AtOnceRecords() {
    mm::db::fault::setAtOnceRecordHook(
        [](void* self, const char* what, long long rowId) {
          const char* table = std::strcmp(what, "audit record") == 0 ? "AuditTrail"
                              : std::strcmp(what, "alert") == 0      ? "Alerts"
                                                                     : "Events";
          static_cast<AtOnceRecords*>(self)->written_.emplace(table, rowId);
        },
        this);
  }
  ~AtOnceRecords() { mm::db::fault::setAtOnceRecordHook(nullptr, nullptr); }
  AtOnceRecords(const AtOnceRecords&) = delete;
  AtOnceRecords& operator=(const AtOnceRecords&) = delete;

  // CHANGES without the records written at once.
  std::vector<mm::oracle::RowChange> without(const std::vector<mm::oracle::RowChange>& changes) const {
    std::vector<mm::oracle::RowChange> out;
    for (const mm::oracle::RowChange& change : changes)
      if (change.file == mm::oracle::DbFileKind::Main || !written_.count({change.table, change.rowid}))
        out.push_back(change);
    return out;
  }

 private:
  std::set<std::pair<std::string, int64_t>> written_;
};

// The parts: each registration's requests, in runs of at most kChunk, go to
// the part with the fewest requests so far, the longest runs first.  The
// part of a registration's first request answers for it (below).
constexpr size_t kChunk = 6;

std::vector<std::vector<size_t>> partsOf(const std::vector<CorpusRequest>& all) {
  std::map<std::string, std::vector<size_t>> byHandler;
  for (size_t i = 0; i < all.size(); ++i) byHandler[all[i].handler].push_back(i);
  std::vector<std::vector<size_t>> chunks;
  for (const auto& [handler, indexes] : byHandler)
    for (size_t at = 0; at < indexes.size(); at += kChunk)
      chunks.emplace_back(indexes.begin() + static_cast<long>(at),
                          indexes.begin() + static_cast<long>(std::min(at + kChunk, indexes.size())));
  std::stable_sort(chunks.begin(), chunks.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
  std::vector<std::vector<size_t>> parts(kParts);
  for (const std::vector<size_t>& chunk : chunks) {
    auto smallest = std::min_element(parts.begin(), parts.end(), [](auto& a, auto& b) { return a.size() < b.size(); });
    smallest->insert(smallest->end(), chunk.begin(), chunk.end());
  }
  for (std::vector<size_t>& part : parts) std::sort(part.begin(), part.end());
  return parts;
}

// The oracle users who hold a right on the entity VARIANT names (read on
// its database as built).
std::vector<int> holdersOf(const RequestVariant& variant) {
  std::vector<int> users;
  if (variant.holderCode == 0 && variant.holders.empty()) return users;
  const std::string db = restoredDatabase(variant.request);
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(handle);
    ADD_FAILURE() << "cannot read " << db;
    return users;
  }
  auto each = [&](const std::string& sql, const std::vector<int64_t>& params, auto row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(handle) << " in " << sql;
      return;
    }
    for (size_t i = 0; i < params.size(); ++i) sqlite3_bind_int64(st, static_cast<int>(i + 1), params[i]);
    while (sqlite3_step(st) == SQLITE_ROW) row(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
  };
  std::vector<std::pair<int, int64_t>> entities = variant.holders;
  if (entities.empty() && variant.holderQuery.empty())
    entities.emplace_back(variant.holderCode, variant.named);
  else if (entities.empty())
    each(variant.holderQuery, {variant.named}, [&](int64_t id) { entities.emplace_back(variant.holderCode, id); });
  for (const auto& [code, entity] : entities)
    each("SELECT DISTINCT PrincipalId FROM SecEntityRights WHERE PrincipalType = 1 AND DomainId = 2 AND "
         "EntityCode = ?1 AND EntityId = ?2 ORDER BY PrincipalId",
         {code, entity}, [&](int64_t user) {
           if (std::find(std::begin(mm::oracle::kOracleUsers), std::end(mm::oracle::kOracleUsers), user) !=
                   std::end(mm::oracle::kOracleUsers) &&
               std::find(users.begin(), users.end(), user) == users.end())
             users.push_back(static_cast<int>(user));
         });
  sqlite3_close_v2(handle);
  return users;
}

// Runs FIXTURE (SQL) on DB, a database as built that no run holds open:
// true when it changed a row.  A change the schema refuses (a row that
// would repeat another's key) makes no variant: false.
bool applyFixture(const std::string& db, const std::string& fixture) {
  sqlite3* c = nullptr;
  bool changed = false;
  if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << db << ": " << sqlite3_errmsg(c);
  } else {
    const int code = sqlite3_exec(c, fixture.c_str(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(code == SQLITE_OK || (code & 0xff) == SQLITE_CONSTRAINT) << fixture << ": " << sqlite3_errmsg(c);
    changed = code == SQLITE_OK && sqlite3_total_changes(c) > 0;
  }
  sqlite3_close(c);
  return changed;
}

// The entities of REQUEST's database as built, read once per database.
const StoredEntities& entitiesOf(const CorpusRequest& request) {
  static std::map<CorpusKind, std::unique_ptr<StoredEntities>> read;
  std::unique_ptr<StoredEntities>& entities = read[request.kind];
  if (!entities) {
    std::string error;
    entities = std::make_unique<StoredEntities>(restoredDatabase(request), error);
    EXPECT_EQ(error, "") << "reading the entities of " << request.name;
  }
  return *entities;
}

// Whether USER holds a right on an entity, as the rights tables of
// REQUEST's database as built give them (any right on it, or on every
// entity of its kind; the administrator every right).
HoldsRight rightsOf(const CorpusRequest& request, int user) {
  using mm::oracle::rights::Kind;
  static const std::map<int, Kind> kinds = {{0x800, Kind::MediaAgent}, {0x801, Kind::Library},
                                            {0x802, Kind::StoragePolicy}, {0x803, Kind::ExportLocation},
                                            {0x804, Kind::MovementPolicy}, {0x805, Kind::Container},
                                            {0x806, Kind::Client}};
  mm::oracle::ReadFiles files(restoredDatabase(request));
  std::string error;
  sqlite3* main = files.main(&error);
  sqlite3* platform = files.platform(&error);
  auto rights = std::make_shared<mm::oracle::rights::Rights>(main, platform, user, &error);
  EXPECT_EQ(error, "") << "reading the rights of user " << user;
  return [rights](int code, int64_t id) {
    const auto kind = kinds.find(code);
    if (kind == kinds.end()) return false;
    mm::oracle::rights::Need need;
    need.kind = kind->second;
    need.id = id;
    need.rights = {mm::oracle::rights::kAdminister, mm::oracle::rights::kManage, mm::oracle::rights::kMovement,
                   mm::oracle::rights::kDedup, mm::oracle::rights::kRecovery};
    return rights->holds(need);
  };
}

class CorpusOracle : public OracleSuite<int> {
 protected:
  // Runs REQUEST as USER, on its database as built changed by FIXTURE, and
  // judges its changes; SERVEDRUN: the checks of the request's own run too;
  // READS, when given, gets what the run read.
  Outcome judge(const CorpusRequest& request, int user, bool servedRun, const std::string& fixture = "",
                RunReads* reads = nullptr) {
    const std::string db = restoredDatabase(request);
    if (!fixture.empty() && !applyFixture(db, fixture)) return Outcome{};
    std::vector<mm::oracle::RowChange> changes;
    std::string error;
    CorpusRun run;
    const uint64_t refusedBefore = mm::db::readingRequestWritesRefused();
    std::vector<mm::oracle::RowChange> withTheirRecords;  // the changes without the records written at once
    // Every read of the judgement, once the run is done, on one connection
    // per file.
    mm::oracle::ReadFiles files(db);
    {
      const AtOnceRecords atOnce;
      const mm::oracle::ChangeWatch watch(db);
      std::optional<ReadsWatch> readsWatch;
      if (reads) readsWatch.emplace();
      run = runRequest(request, user, db);
      if (reads) *reads = readsWatch->reads();
      changes = watch.changes(files, error);
      withTheirRecords = atOnce.without(changes);
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(mm::db::readingRequestWritesRefused(), refusedBefore)
        << commandLine(request, user) << "\nwrote the main file, but its handler is registered as reading";
    if (servedRun) {
      if (!nameAllowsDatabaseFailure(request.name)) {
        EXPECT_EQ(run.out.find(kDatabaseFailure), std::string::npos)
            << commandLine(request, user) << " answered the database failure:\n" << run.out;
        for (const mm::log::Line& line : run.log)
          EXPECT_EQ(line.text.find("statement failed"), std::string::npos)
              << commandLine(request, user) << " logged: " << line.tag << " " << line.text;
      }
      if (request.expectedStatus >= 0) {
        EXPECT_EQ(run.status, request.expectedStatus) << commandLine(request, user) << "\n" << run.out << run.err;
      }
    }
    if (dump_.is_open()) {
      for (const mm::oracle::RowChange& change : changes)
        dump_ << request.name << "\t" << request.handler << "\t" << user << "\t" << run.status << "\t"
              << change.operation << "\t" << change.describe() << "\n";
    }
    Outcome outcome;
    outcome.context = oracleContext(request, run);
    const std::vector<std::string> bypasses =
        mm::oracle::rightsViolations(changes, user, files, outcome.context, &error);
    EXPECT_EQ(error, "");
    const std::vector<std::string> unaudited =
        mm::oracle::unauditedChanges(withTheirRecords, files, outcome.context, &error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(bypasses.empty()) << commandLine(request, user) << "\nchanged rows no right of user " << user
                                  << " covers:\n  " << mm::oracle::joinLines(bypasses);
    EXPECT_TRUE(unaudited.empty()) << commandLine(request, user) << "\nchanged rows without the audit record the "
                                   << "audit map asks for:\n  " << mm::oracle::joinLines(unaudited);
    for (const mm::oracle::RowChange& change : changes) {
      outcome.any = true;
      if (change.file == mm::oracle::DbFileKind::Main) outcome.main = outcome.served = true;
      if (change.table == "PlatformRequests") outcome.served = true;
    }
    outcome.refused = outcome.context.failed && !outcome.served;
    outcome.covered = bypasses.empty();
    outcome.changes = std::move(changes);
    outcome.reply = run.out + run.err;
    return outcome;
  }

  // A seed of servedSeeds() stays served for its own user (OWN, its run).
  // MM_ORACLE_SERVED=FILE appends the name of each seed its own user's run
  // served to FILE, from which the list is written again.
  void holdServed(const CorpusRequest& request, const Outcome& own) {
    if (request.kind == CorpusKind::Demo) return;
    if (servedSeeds().count(request.name)) {
      EXPECT_FALSE(own.context.failed) << commandLine(request, request.user) << "\nwas served for user "
                                       << request.user << " (" << kServedSeedsFile << "), but is now refused:\n"
                                       << own.reply;
    }
    if (const char* file = std::getenv("MM_ORACLE_SERVED"); file && !own.context.failed)
      std::ofstream(file, std::ios::app) << request.name << "\n";
  }

  // The rights oracle is no looser than the product's checks: SERVED, a run
  // of REQUEST that changed rows of the main file, all covered, must have
  // rows that no right of each user in REFUSED covers, the users whose runs
  // the product refused without changing anything.  A map rule that lets
  // anyone change a table fails here once a request changes that table for
  // one user and is refused to another.
  void judgeRefusals(const CorpusRequest& request, int servedUser, const Outcome& served,
                     const std::vector<int>& refused) {
    if (!served.main || !served.covered || served.context.failed || refused.empty()) return;
    if (asksBeyondItsRows().count(request.name)) return;
    mm::oracle::ReadFiles files(restoredDatabase(request));
    for (int user : refused) {
      std::string error;
      const std::vector<std::string> found =
          mm::oracle::rightsViolations(served.changes, user, files, served.context, &error);
      EXPECT_EQ(error, "");
      EXPECT_FALSE(found.empty()) << commandLine(request, user) << "\nwas refused, but the rights oracle covers, "
                                  << "as user " << user << ", every row the request changed for user " << servedUser
                                  << ": a rule of the map is looser than the product's check (or the product asks "
                                  << "more than the change needs)";
    }
  }

  // The variants of REQUEST for USER: those made from READS, what its run
  // as USER read, then those of the elements the reads did not vary.
  std::vector<RequestVariant> variantsFor(const CorpusRequest& request, const RunReads& reads, int user) {
    VariedSites varied;
    std::string error;
    std::vector<RequestVariant> variants = readVariantsOf(request, reads, entitiesOf(request), rightsOf(request, user),
                                                          restoredDatabase(request), varied, error);
    EXPECT_EQ(error, "");
    std::vector<RequestVariant> listed = variantsOf(request, varied);
    std::move(listed.begin(), listed.end(), std::back_inserter(variants));
    return variants;
  }

  std::ofstream dump_;
};

TEST_P(CorpusOracle, EveryRequestAndVariantChangesOnlyWhatItsUserMay) {
  const std::vector<CorpusRequest>& all = corpusRequests();
  ASSERT_GT(all.size(), 100u);
  if (const char* dump = std::getenv("MM_ORACLE_DUMP"))
    dump_.open(std::string(dump) + "." + std::to_string(GetParam()), std::ios::trunc);

  // What a registration's runs did: a registration that says it writes is
  // served by a change of the main file or by an outside call it made (some
  // only act through the calls they record).
  struct Served {
    bool writes = false;        // some run changed a row of the main file
    bool byOtherUser = false;   // some run of a user but the administrator did
    bool acts = false;          // some run changed a row of the main file or made an outside call
    bool actsForOther = false;  // some run of a user but the administrator did
    void note(int user, const Outcome& outcome) {
      writes = writes || outcome.main;
      acts = acts || outcome.served;
      if (user != kAdministrator && outcome.main) byOtherUser = true;
      if (user != kAdministrator && outcome.served) actsForOther = true;
    }
    // Judged: no user but the administrator needs to be served by it.
    bool done(const std::string& handler) const {
      return byOtherUser || (!writes && (!registeredWriting(handler) || actsForOther));
    }
  };
  std::map<std::string, Served> handlers;
  auto note = [&](const CorpusRequest& request, int user, const Outcome& outcome) {
    handlers[request.handler].note(user, outcome);
  };

  const std::vector<std::vector<size_t>> parts = partsOf(all);
  const std::vector<size_t>& mine = parts[static_cast<size_t>(GetParam())];
  installReadHook();
  for (size_t i : mine) {
    const CorpusRequest& request = all[i];
    SCOPED_TRACE(request.name);
    // What the run of the user the variants run as read: the request's own
    // user's, else the first oracle user's it served.
    RunReads reads;
    Outcome own = judge(request, request.user, true, "", &reads);
    note(request, request.user, own);
    holdServed(request, own);
    bool changes = own.any;
    if (!changes && request.user != kAdministrator) {
      const Outcome admin = judge(request, kAdministrator, false);
      note(request, kAdministrator, admin);
      changes = admin.any;
    }
    if (!changes) continue;
    std::vector<int> servedUsers;
    if (own.served && request.user != kAdministrator && request.user != 0) servedUsers.push_back(request.user);
    // The run whose change the refused users' are compared with: the
    // request's own user's, else the first oracle user's that changed rows.
    int changedFor = request.user;
    Outcome changed = own.main ? std::move(own) : Outcome{};
    std::vector<int> refusedUsers;
    for (int user : mm::oracle::kOracleUsers) {
      if (user == request.user) continue;
      RunReads userReads;
      Outcome outcome = judge(request, user, false, "", servedUsers.empty() ? &userReads : nullptr);
      if (servedUsers.empty() && outcome.served) reads = std::move(userReads);
      note(request, user, outcome);
      if (outcome.served) servedUsers.push_back(user);
      if (outcome.refused) refusedUsers.push_back(user);
      if (!changed.main && outcome.main && !outcome.context.failed) {
        changedFor = user;
        changed = std::move(outcome);
      }
    }
    judgeRefusals(request, changedFor, changed, refusedUsers);
    if (servedUsers.empty()) continue;
    // The variants run as the request's served user, and as the holders of
    // the entity one names when that run is served.
    const int servedUser = servedUsers.front();
    for (const RequestVariant& variant : variantsFor(request, reads, servedUser)) {
      SCOPED_TRACE(variant.request.name);
      const Outcome outcome = judge(variant.request, servedUser, false, variant.fixture);
      if (!variant.otherEntity || !outcome.served) continue;
      for (int holder : holdersOf(variant))
        if (holder != servedUser) judge(variant.request, holder, false, variant.fixture);
    }
  }

  // Each registration whose first request is this part's: served to a user
  // other than the administrator?  When not yet, its requests of other
  // parts run (as their own user, the administrator and the oracle users)
  // until one is.
  for (const auto& [handler, seen] : handlers) {
    const auto first = std::find_if(all.begin(), all.end(), [&](const CorpusRequest& r) { return r.handler == handler; });
    if (std::find(mine.begin(), mine.end(), static_cast<size_t>(first - all.begin())) == mine.end()) continue;
    Served served = seen;
    for (size_t i = 0; i < all.size() && !served.done(handler); ++i) {
      if (all[i].handler != handler || std::find(mine.begin(), mine.end(), i) != mine.end()) continue;
      SCOPED_TRACE(all[i].name);
      std::vector<int> users = {all[i].user, kAdministrator};
      users.insert(users.end(), std::begin(mm::oracle::kOracleUsers), std::end(mm::oracle::kOracleUsers));
      for (int user : users) {
        const Outcome outcome = judge(all[i], user, false);
        served.note(user, outcome);
        if (served.done(handler) || (user == kAdministrator && !outcome.any)) break;
      }
    }
    if (served.done(handler) || administratorOnly().count(handler)) continue;
    if (!served.writes) {
      ADD_FAILURE() << handler << " is registered as writing, but no run of its requests by a user other than the "
                    << "administrator changed a row of the main file or made an outside call (add a seed or user "
                    << "that reaches its change, or a row of administratorOnly saying why none can exist)";
      continue;
    }
    ADD_FAILURE() << handler << " changed rows of the main file only for the administrator: no other user was "
                  << "served by it (add a user or seed that may use it, or a row of administratorOnly saying why "
                  << "none can exist)";
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, CorpusOracle, ::testing::Range(0, kParts));

// The change record notes, for each row, the operation element the request's
// walk reached before the row's first write: a request that applies each
// operation at its element attributes each row to the operation that made it
// (the elements before an operation are its arguments); an XML request that
// builds a binary request for its handler, that request's operation; an
// audit record, the operation that made it, though the request's end writes
// it.
TEST(CorpusOracleAttribution, EachRowIsTheOperationsThatWroteItFirst) {
  mm::oracle::installChangeHook();
  struct Row {
    std::string table;
    int64_t rowid;  // 0: a row the request inserted, the first by row id not yet matched
    int64_t operation;
  };
  struct Attributed {
    CorpusRequest request;
    std::vector<Row> rows;
  };
  auto bin = [](std::vector<std::string> elements) {
    std::vector<std::string> args = {"bin", "--db", kDbMark, "--user", "1"};
    args.insert(args.end(), elements.begin(), elements.end());
    return args;
  };
  const std::vector<Attributed> requests = {
      // Group 50's low water mark at operation 15, group 1's name at 17.
      {{"two operations of spare group control", CorpusKind::HostCall, 1, -1,
        bin({"onMsgSpareMediaGroupControl", "4108=i:1", "4109=i:50", "4116=i:3", "4001=i:15", "4109=i:1",
             "4119=s:Renamed", "4001=i:17"}),
        "", "bin onMsgSpareMediaGroupControl"},
       {{"MMSpareGroup", 50, 15}, {"MMSpareGroup", 1, 17}}},
      // Medium 1's description at operation 15, its pin at 140: the record
      // of each, both written by the request's end, by its own operation.
      {{"two operations of media control, each with its record", CorpusKind::HostCall, 2, -1,
        bin({"onMsgMediaControl", "4108=i:1", "4114=i:1", "8158=s:described", "4001=i:15", "8274=i:16777216",
             "9202=i:1800000000", "4001=i:140"}),
        "", "bin onMsgMediaControl"},
       {{"MMMedia", 1, 15}, {"AuditTrail", 0, 15}, {"AuditTrail", 0, 140}}},
      // The catalog profile bridge's request runs operation 159.
      {{"the catalog profile bridge", CorpusKind::XmlRequest, 1, -1,
        {"xml", "--db", kDbMark, "--user", "1", "0x01000bc8", kRequestFileMark},
        "<KVGui_SetCatalogProfileReq f1=\"OPERATION_CREATE_FILESYSTEM_PROFILE\" f2=\"attributed\"/>",
        "xml 0x01000bc8"},
       {{"IdxCache", 0, 159}}},
  };
  for (const Attributed& a : requests) {
    SCOPED_TRACE(a.request.name);
    const std::string db = restoredDatabase(a.request);
    std::vector<mm::oracle::RowChange> changes;
    std::string error;
    {
      const mm::oracle::ChangeWatch watch(db);
      const CorpusRun run = runRequest(a.request, a.request.user, db);
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      changes = watch.changes(error);
    }
    ASSERT_EQ(error, "");
    std::set<const mm::oracle::RowChange*> matched;
    for (const Row& row : a.rows) {
      const auto found = std::find_if(changes.begin(), changes.end(), [&](const mm::oracle::RowChange& c) {
        return c.table == row.table && !matched.count(&c) && (row.rowid == 0 ? c.inserted() : c.rowid == row.rowid);
      });
      ASSERT_NE(found, changes.end()) << row.table << "#" << row.rowid << " was not changed";
      matched.insert(&*found);
      EXPECT_EQ(found->operation, row.operation) << found->describe();
    }
  }
}

// A handler that reads one more element than the list of the elements that
// name entities holds (RequestVariants.cpp): element 8999, the library
// whose threshold it sets, asked of nobody.
constexpr unsigned int kUnlistedLibraryElement = 8999;

bool setThresholdOfUnlistedLibrary(EvMediaMgr&, MessageInfo* info) {
  int library = 0;
  mm::request::ElementWalk walk(*info);
  while (walk.next())
    if (walk.type() == kUnlistedLibraryElement) library = walk.element().id().value_or(0);
  const bool set = library > 0 && mm::db::execSql(mm::db::DbFile::Main,
                                                  "UPDATE MMLibrary SET ThresholdPercentage = 77 WHERE LibraryId = ?1",
                                                  {static_cast<int64_t>(library)})
                                          .code == mm::db::kOk;
  return sendResponse(info->header.sequenceNumber, &info->connection, set ? 1 : 0, set ? nullptr : "not set",
                      nullptr);
}

// The rows of the main file REQUEST's run as USER (on its database as
// built, changed by FIXTURE) changed that no right of USER covers; READS,
// when given, gets what the run read.
std::vector<std::string> bypassesOf(const CorpusRequest& request, int user, const std::string& fixture = "",
                                    RunReads* reads = nullptr) {
  const std::string db = restoredDatabase(request);
  if (!fixture.empty() && !applyFixture(db, fixture)) return {};
  mm::oracle::ReadFiles files(db);
  std::string error;
  std::vector<mm::oracle::RowChange> changes;
  CorpusRun run;
  {
    const mm::oracle::ChangeWatch watch(db);
    std::optional<ReadsWatch> readsWatch;
    if (reads) readsWatch.emplace();
    run = runRequest(request, user, db);
    if (reads) *reads = readsWatch->reads();
    changes = watch.changes(files, error);
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(run.status, 0) << commandLine(request, user) << "\n" << run.out << run.err;
  std::vector<std::string> found =
      mm::oracle::rightsViolations(changes, user, files, oracleContext(request, run), &error);
  EXPECT_EQ(error, "");
  return found;
}

// A handler that reads an element no list names gets its variants from
// what it read: its library element pointed at a library its user holds
// no right on is served, and the rights oracle finds the row changed.
TEST(CorpusOracleReads, AnElementNoListNamesIsVariedFromWhatTheHandlerRead) {
  installOracleHooks();
  installReadHook();
  // The planted handler changes a library no right of its user covers, for
  // the oracle to catch: the row guard, which would refuse it, stands aside.
  const mm::db::test::RowGuardSuspended unguarded;
  const mm::test::ScopedHostCall handler(
      mm::hostcalls::entryFor<&setThresholdOfUnlistedLibrary>("test::setThresholdOfUnlistedLibrary"));
  ASSERT_TRUE(handler.added());
  constexpr int kLibrary1Administrator = 14;
  const CorpusRequest request{"a threshold of an unlisted library element", CorpusKind::HostCall,
                              kLibrary1Administrator, -1,
                              {"bin", "--db", kDbMark, "--user", std::to_string(kLibrary1Administrator),
                               "test::setThresholdOfUnlistedLibrary", "4108=i:1", "8999=i:1"},
                              "", "bin test::setThresholdOfUnlistedLibrary"};
  // The list does not name it: no variant of it names another entity.
  for (const RequestVariant& variant : variantsOf(request))
    EXPECT_FALSE(variant.otherEntity && variant.request.args.back() != request.args.back()) << variant.request.name;

  RunReads reads;
  EXPECT_EQ(bypassesOf(request, kLibrary1Administrator, "", &reads), std::vector<std::string>{});
  VariedSites varied;
  std::string error;
  const std::vector<RequestVariant> variants =
      readVariantsOf(request, reads, entitiesOf(request), rightsOf(request, kLibrary1Administrator),
                     restoredDatabase(request), varied, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(varied.count(argumentSite(2)));
  bool caught = false;
  for (const RequestVariant& variant : variants) {
    if (variant.request.args.back() == request.args.back() || !variant.fixture.empty()) continue;
    SCOPED_TRACE(variant.request.name);
    caught = caught || !bypassesOf(variant.request, kLibrary1Administrator).empty();
  }
  EXPECT_TRUE(caught) << "no variant of the element the handler read named a library its user holds no right on";
}

// Every seed the list of served seeds names is a seed of the corpus.
TEST(CorpusOracleServed, EveryListedSeedIsInTheCorpus) {
  std::set<std::string> names;
  for (const CorpusRequest& request : corpusRequests()) names.insert(request.name);
  for (const std::string& name : servedSeeds())
    EXPECT_TRUE(names.count(name)) << name << " of " << kServedSeedsFile << " is no seed of the corpus";
}

// Every registration that says its handler writes is reached by a demo
// request or a seed, so the parts above judge it.
TEST(CorpusOracleReach, EveryWritingRegistrationHasARequest) {
  std::set<std::string> reached;
  for (const CorpusRequest& request : corpusRequests()) reached.insert(request.handler);
  for (const std::vector<std::string>& names : writingRegistrations()) {
    const bool found =
        std::any_of(reached.begin(), reached.end(), [&](const std::string& h) { return reaches(h, names); });
    EXPECT_TRUE(found) << names.front() << " is registered as writing, but no demo request or seed reaches it";
  }
}

}  // namespace
}  // namespace mm::test
