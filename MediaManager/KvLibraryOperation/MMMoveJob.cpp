// MMMoveJob: the job wait polls JMJobInfo with one query for the whole list
// and sleeps through the platform's sleep between polls, measuring its time
// limit on the platform's clock, so a test runs a minute's wait at once.
// The suspension reads each job's state right before its stop, since every
// stop before it let other writers in.
#include "MediaManager/KvLibraryOperation/MMMoveJob.h"

#include <cctype>
#include <vector>

#include "Db/Tbl/APP_Platform.h"
#include "Db/Tbl/JMJobInfo.h"
#include "Db/Tbl/SimInstalledPackages.h"
#include "platform/clients/KVSimDb.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/KVJobCtrlGUIAPI.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/sys/WallClock.h"
#include "platform/sys/ZuSleep.h"

namespace {

// The wait reads its quit flag once per turn, so a quit raised during a sleep is noticed when that
// sleep of up to 30 seconds ends.
constexpr int kPollMilliseconds = 30000;
// The wait and the suspension both leave out these two states, so a job that suspendJobs skips as
// no longer running is also one that waitForJobsToSuspend does not wait for.
constexpr int kStateSuspended = 5;
constexpr int kStateEnded = 2;
constexpr int kMediaAgentPackage = 51;
constexpr int kMediaAgentPackageNew = 1301;

// True when TEXT is decimal ids joined by "," (no blank, no sign, no empty
// item): the only text the job query takes in its list.
bool isIdList(const std::string& text) {
  // True right after a digit, which is what a comma and the end of the text both require: "12,7"
  // passes, while "", ",7", "12," and "1,,2" fail.
  bool digitSeen = false;
  for (const char c : text) {
    // isdigit is undefined for negative values other than EOF, hence the cast for bytes above 127.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digitSeen = true;
    } else if (c == ',' && digitSeen) {
      digitSeen = false;
    } else {
      return false;
    }
  }
  return digitSeen;
}

// PATH with "." and ".." segments resolved by text alone; a ".." at the
// root (after a leading separator or a drive) is dropped, one that leads a
// relative path is kept.
std::string normalized(const std::string& path, char separator) {
  if (path.empty()) return path;
  std::vector<std::string> segments;
  size_t start = 0;
  while (true) {
    const size_t end = path.find(separator, start);
    // A leading separator yields an empty first segment and a trailing one an empty last segment,
    // so the join below restores both: "/a/" splits into "", "a", "".
    segments.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& segment = segments[i];
    const bool last = i + 1 == segments.size();
    if (segment == ".") {
      // The empty segment keeps the trailing separator of a path that ends in a dot: "/a/."
      // becomes "/a/".
      if (last) out.emplace_back();
      continue;
    }
    if (segment == "..") {
      // At the root, the result so far is just the empty segment of a leading separator or a
      // two-character drive: "/../a" gives "/a" and "C:\..\a" gives "C:\a".
      const bool atRoot =
          out.size() == 1 && (out[0].empty() || (out[0].size() == 2 && out[0][1] == ':'));
      if (atRoot) {
        // nothing above the root
      } else if (!out.empty() && out.back() != ".." && !(out.size() == 1 && out[0].empty())) {
        // The segment before is a real folder name, so the two cancel out: "a/b/../c" gives "a/c".
        out.pop_back();
      } else {
        // With no folder left to cancel, the segment stays, so "../../a" comes out unchanged.
        out.push_back(segment);
      }
      // As with a final dot, the result names a folder and ends in a separator: "/a/b/.." gives
      // "/a/".
      if (last) out.emplace_back();
      continue;
    }
    out.push_back(segment);
  }
  std::string joined;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) joined += separator;
    joined += out[i];
  }
  return joined;
}

}  // namespace

MMMoveJob::MMMoveJob(MMDebug& debug, long long jobId, int operationType)
    : m_jobId(jobId), m_operationType(operationType), m_debug(debug) {}

int MMMoveJob::waitForJobsToSuspend(std::string jobIds, const bool& quit, int timeMins) {
  static const char kTag[] = "waitForJobsToSuspend";
  if (jobIds.empty()) return kOk;
  // The list goes into the where clause as plain text, so this check keeps anything but ids and
  // commas out of the SQL.
  if (!isIdList(jobIds)) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Refused job id list [%s]: not decimal ids joined by \",\"",
                    jobIds.c_str());
    return kDbFailure;
  }
  // Taken once before the first poll, so the time limit covers the reads as well as the sleeps.
  const long long start = mm::sys::nowSeconds();
  while (true) {
    // Tested before the query, so a quit wins even when the jobs have all stopped meanwhile; the
    // caller's flag is read through the reference anew each turn.
    if (quit) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Move job is suspended or killed, quitting...");
      return kMoveJobQuit;
    }
    JMJobInfo jobs(nullptr);
    int code = jobs.setWhere("state NOT IN (%d,%d) AND jobId IN (%s)", kStateSuspended, kStateEnded, jobIds);
    std::string running;
    int rows = 0;
    if (code == mm::db::kOk) {
      // The loop ends on the first code other than kOk: kNoData after the last row, another code
      // on a failed read. A failed setWhere skips the loop and leaves its code for the same check
      // below.
      for (int state = 0; (code = getNextRow(&jobs, &state, -1, 0)) == mm::db::kOk;) {
        running += std::to_string(jobs.getDataPtr()->jobId) + ",";
        ++rows;
      }
    }
    m_debug.DebugMM(1, 0, kTag, m_jobId, -1, "Move job is waiting to suspend the running jobs [%s].", running.c_str());
    // The row count means something only if the rows were read to their end; without this check a
    // failed read would look like no running jobs and report success.
    if (code != mm::db::kNoData) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Failed to get list of running jobs from DB");
      return kDbFailure;
    }
    if (rows == 0) return kOk;
    // The limit is tested after a poll, so a limit of 0 still gets one look at the jobs. With
    // timeMins 1 and instant reads, polls fall at 0, 30 and 60 seconds, and the third gives up
    // since 60 >= 60. The cast makes the product 64-bit.
    if (mm::sys::nowSeconds() - start >= static_cast<long long>(timeMins) * 60) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Failed to suspend jobs, waiting timeMins[%d] over", timeMins);
      return kJobsNotSuspended;
    }
    ZUSLEEP_InTeRnAl(kPollMilliseconds);
  }
}

// The set supplies the ascending order and drops duplicates. For ids that are not negative the
// text has the form waitForJobsToSuspend accepts: {7, 12} gives "7,12", and an empty set gives "",
// for which the wait returns at once.
std::string MMMoveJob::getCommaSeparatedListFromSet(std::set<long long> ids) {
  std::string list;
  for (const long long id : ids) {
    if (!list.empty()) list += ",";
    list += std::to_string(id);
  }
  return list;
}

int MMMoveJob::suspendJobs(const std::set<long long>& ids, const std::string& reason,
                           std::set<long long>& stopped) {
  static const char kTag[] = "suspendJobs";
  // Emptied before the first return, so a failure ahead of any stop leaves the caller nothing to
  // wake.
  stopped.clear();
  if (ids.empty()) return kOk;
  char host[256] = {};
  KVJobCtrlGUIAPI control;
  // The controller is initialized only once the host name has been obtained; either failure ends
  // the request before a job is touched.
  if (!KVPlatformInfo().getCentorServerHostName(host, sizeof host) || !control.init(host)) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Failed to initialize job controller object, So unable to suspend the running jobs");
    return kJobsNotSuspended;
  }
  control.setUserEntredFailureReason(reason);
  for (const long long id : ids) {
    // The list was read before the stops began; each stop lets others in
    // (another administrator may suspend or end a job meanwhile): what the
    // job is now decides whether this request stops it.
    JMJobInfo job(nullptr);
    // With the state in the clause, a single kNoData answer covers a job that is suspended, ended
    // or gone.
    int code = job.setWhere("jobId = %lld AND state NOT IN (%d,%d)", id, kStateSuspended, kStateEnded);
    if (code == mm::db::kOk) code = getOneRow(&job, false, -1, 0);
    if (code == mm::db::kNoData) {
      m_debug.DebugMM(1, 0, kTag, m_jobId, -1, "Job [%lld] is no longer running: not suspended.", id);
      // The job stays out of the stopped set, so the caller does not wake a job that somebody else
      // suspended.
      continue;
    }
    if (code != mm::db::kOk) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "The state of job [%lld] could not be read: not suspended.", id);
      return kDbFailure;
    }
    // The first refused stop ends the loop: later ids are left as they are, and the jobs stopped
    // before it remain listed for the caller.
    if (!control.stop(id)) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Unable to suspend running job [%lld]: %s", id,
                      control.lastError().c_str());
      return kJobsNotSuspended;
    }
    stopped.insert(id);
  }
  return kOk;
}

int MMMoveJob::pathCompare(std::string first, std::string second, bool windows) {
  const char separator = windows ? '\\' : '/';
  first = normalized(first, separator);
  second = normalized(second, separator);
  // The closing separator makes "/data" equal "/data/" and keeps the prefix tests on folder
  // borders: "/data1/" does not begin with "/data/". An empty path stays empty and is therefore a
  // prefix of every other path.
  if (!first.empty() && first.back() != separator) first += separator;
  if (!second.empty() && second.back() != separator) second += separator;
  if (windows) {
    for (char& c : first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : second) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Equality has to come first, because equal paths would also pass the prefix test for 2.
  if (first == second) return 1;
  if (first.compare(0, second.size(), second) == 0) return 2;
  if (second.compare(0, first.size(), first) == 0) return 3;
  return 0;
}

int MMMoveJob::isOSWindows(int osId, bool& windows) {
  static const char kTag[] = "isOSWindows";
  constexpr int kWindowsFamily = 1;
  windows = false;
  KVSimDb inventory;
  // Starts outside the Windows family, so an unknown id gives false as long as the read leaves
  // this value alone.
  int family = 0;
  const int code = inventory.readOSType(osId, family);
  // An operating system the inventory does not know is no failed read.
  if (code != mm::db::kOk && code != mm::db::kNoData) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "The family of operating system [%d] could not be read: %s", osId,
                    inventory.getErrorString());
    return kDbFailure;
  }
  windows = family == kWindowsFamily;
  return kOk;
}

int MMMoveJob::getServicePackofMA(int clientId, int& servicePack) {
  static const char kTag[] = "getServicePackofMA";
  servicePack = -1;
  MMHostDB hosts(m_debug);
  // The answer has three values: -1 for a failed check, 1 for a virtual media agent, and anything
  // else is treated as a physical one.
  const int isVirtual = hosts.isVirtualMA(clientId);
  if (isVirtual == -1) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Unable to check the Client [%d] is virtual or physical machine.",
                    clientId);
    return kDbFailure;
  }
  if (isVirtual == 1) {
    MMHost_t host;
    if (hosts.getActivePhysicalMAForVirtualMA(clientId, host) != mm::db::kOk) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Unable to get active physical machine for the virtual Client [%d].",
                      clientId);
      return kDbFailure;
    }
    // From here on the look-up and its log message concern the physical machine, since the
    // packages are looked up under its id.
    clientId = host.ClientId;
  }
  SimInstalledPackages packages(nullptr);
  int code = packages.setWhere("ClientId = %d AND simPackageID IN (%d,%d)", clientId, kMediaAgentPackage,
                               kMediaAgentPackageNew);
  if (code == mm::db::kOk) code = getOneRow(&packages, false, -1, 0);
  if (code != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Unable to obtain SimInstalledPackages info for ClientId [%d.", clientId);
    return kDbFailure;
  }
  servicePack = packages.getDataPtr()->HighestSP;
  return kOk;
}

int MMMoveJob::canMoveToLocationOnMA(int clientId, std::string targetPath, bool windows) {
  static const char kTag[] = "canMoveToLocationOnMA";
  APP_Platform platform(nullptr);
  int code = platform.setWhere("clientId = %d AND platformType = 2", clientId);
  // No row is a failure here, unlike in isOSWindows: without the installation folder there is
  // nothing to compare the target with.
  if (code == mm::db::kOk) code = getOneRow(&platform, false, -1, 0);
  if (code != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Failed to get one row from App_Platform table for clientId[%d]",
                    clientId);
    return kDbFailure;
  }
  const std::string installFolder = platform.getDataPtr()->install_dir;
  // Each kind of overlap refuses the move. For the folder "/opt/agent", the targets "/opt/agent",
  // "/opt/agent/data" and "/opt" give 1, 2 and 3, while "/opt/agent2" gives 0 and passes.
  if (pathCompare(targetPath, installFolder, windows) != 0) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Target location is same as MA installed directory[%s], provide different target path[%d-%s]",
                    installFolder.c_str(), clientId, targetPath.c_str());
    return kInstallFolder;
  }
  return kOk;
}
