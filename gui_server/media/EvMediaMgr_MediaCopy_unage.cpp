// Archive job presence and the unaging of jobs, two XML requests the host
// calls by name with the request text alone.  The presence only reads; the
// unaging hands the jobs (on their storage policy copies) or the media to
// the prune service (AuxCopyPruneManager), which pins them in a transaction
// of its own, and audits what it asked for when the service reports a job
// unaged (a request that unaged none changed nothing: it is answered as the
// service answered it, with no record).
//
// Rights: the unaging needs the right to manage the central server's
// storage configuration (canManageCentore, local domain) of the requesting
// user; a refusal answers 311 with the refusal text, unages nothing, writes
// no audit record and raises no alert.  Job ids are 64-bit and go to the
// prune service whole; copy and media ids that do not fit 32 bits are
// refused (error 4) before anything is read.
#include <ctime>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Db/Proc/MMIsEntityHasArchiverJob.h"
#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include "Db/Tbl/MMMedia.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/AuxCopyPruneManager.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kPresenceTag[] = "EvMediaMgr::onMsgGetArchiveJobPresence";
const char kUnageTag[] = "EvMediaMgr::onMsgUnageJobs";

enum UnageType : int64_t { kJobsOnCopies = 1, kJobsOnMedia = 2 };

constexpr long kInvalidType = 1;
constexpr long kBadArgument = 4;  // EV_E_MM_INVALID_ARGUMENT
constexpr long kRefused = 311;    // EV_E_MM_ERROR_PERMISSION_DENIED

constexpr unsigned long kMsgUnageFailed = 0x50000012;
constexpr unsigned long kMsgRetainTimePassed = 0x5000010f;
constexpr unsigned long kMsgRefused = 0x4200000c;  // the reasons

constexpr int kAuditUnaged = 0x5400016c;
constexpr int64_t kUnaged = 0;  // a job's status in the prune service's report: unaged
constexpr int kParamMedia = 0x550003c0;   // barcodes, retain until
constexpr int kParamCopies = 0x550003c1;  // policy/copy names, job list, retain until

// The text of a job's status code in field 5, where the code has one.
struct StatusText {
  int status;
  unsigned long message;
};
constexpr StatusText kStatusTexts[] = {
    {123, 0x50000091}, {124, 0x50000092}, {125, 0x50000093}, {152, 0x500000aa}};

// "Infinite" for no end, else the time as ctime_r writes it (with its line
// feed).
std::string retainText(long long retainUntil) {
  if (retainUntil == -1) return "Infinite";
  const time_t when = static_cast<time_t>(retainUntil);
  char text[64];
  return ctime_r(&when, text) != nullptr ? text : "";
}

// True when every copy id of JOBS and every media id fits 32 bits (a job id
// is 64-bit: any number is one).
bool idsFit(const MessageList* jobs, const std::vector<int64_t>& media) {
  if (jobs != nullptr)
    for (const VLMessageBase& job : *jobs)
      if (!mm::request::toId32(job.getInt(3))) return false;
  for (int64_t id : media)
    if (!mm::request::toId32(id)) return false;
  return true;
}

// A name the audit record shows that could not be read (CODE, not a row
// that is missing) would leave the record misnaming what was unaged: the
// request's writes may not be kept then.
void refuseWritesOnReadFailure(int code, const char* error) {
  if (code != mm::db::kNoData) mm::db::failWrites(std::string("a name the record shows could not be read: ") + error);
}

}  // namespace

long EvMediaMgr::onMsgGetArchiveJobPresence(std::string& text) {
  mm::request::Responder responder(*this, kPresenceTag);
  MediaManager::CheckForArchiveJobResp answer;
  long result = -1;
  try {
    MMIsEntityHasArchiverJob procedure(nullptr);
    procedure.setValues(text.c_str(), 0);
    if (const int code = getOneRow(&procedure, false, -1, 0)) {
      responder.log().debug("MMIsEntityHasArchiverJob gave no row: %s", procedure.getErrorStr(code));
    } else {
      const MMIsEntityHasArchiverJob_t& row = *procedure.getDataPtr();
      answer.setInt(1, row.o_hasArchiverJob > 0 ? 1 : 0);
      answer.setInt(2, row.o_reserveOutput > 0 ? 1 : 0);
      answer.setInt(3, row.o_hasBrinkBackupJobs > 0 ? 1 : 0);
      result = 0;
    }
  } catch (const std::exception& e) {
    responder.log().error("MMIsEntityHasArchiverJob failed: %s", e.what());
  }
  responder.answerSerialized(answer, text, result != 0);
  return result;
}

long EvMediaMgr::onMsgUnageJobs(std::string& text) {
  mm::request::Responder responder(*this, kUnageTag);
  const mm::request::Identity& who = responder.identity();
  MediaManager::UnageJobsReq request;
  MediaManager::UnageJobsResp answer;
  long result = 0;
  bool pruned = false;
  std::string prunedText;
  std::optional<mm::request::AuditRecord> audit;

  const int read = request.unserialize(text);
  if (read == 0) {
    EvSecurityCheck check(who.sequence);
    if (!check.canManageCentore(static_cast<unsigned long>(who.user), 0)) {
      const std::string message = responder.text(kMsgRefused, check.getResponseString());
      responder.log().error("%s", message.c_str());
      answer.setInt(1, kRefused);
      answer.setText(2, message);
      responder.answerSerialized(answer, text, true);
      return text.empty() ? 1 : kRefused;
    }
  }
  if (read != 0) {
    responder.log().error("Failed to unserialize UnageJobsReq xml string.");
    result = read;
  } else {
    const long long retainUntil = request.getInt(4);
    const std::string retain = retainText(retainUntil);
    const MessageList* jobs = request.findList(2);
    const std::vector<int64_t>* listed = request.findNumbers(3);
    const std::vector<int64_t> media = listed ? *listed : std::vector<int64_t>();
    const int64_t type = request.getInt(1);
    AuxCopyPruneManager pruner;
    if ((type == kJobsOnCopies || type == kJobsOnMedia) && !idsFit(jobs, media)) {
      responder.log().error("A copy or media id of the request does not fit 32 bits: refused");
      result = kBadArgument;
    } else if (type == kJobsOnCopies) {
      std::string jobList;
      std::set<int> copies;
      if (jobs != nullptr) {
        for (const VLMessageBase& job : *jobs) {
          jobList += std::to_string(job.getInt(1)) + " ";
          copies.insert(*mm::request::toId32(job.getInt(3)));
        }
      }
      std::string names;
      bool lookupFailed = false;
      for (int copyId : copies) {
        ArchGroupCopy copy(nullptr);
        copy.setWhere("id = %d", copyId);
        if (const int code = getOneRow(&copy, false, -1, 0)) {
          responder.log().debug("Error fetching row for copyId [%d], ErrorString [%s].", copyId,
                                copy.getErrorStr(code));
          refuseWritesOnReadFailure(code, copy.getErrorStr(code));
          lookupFailed = true;
          continue;
        }
        ArchGroup policy(nullptr);
        policy.setWhere("id = %d", copy.getDataPtr()->archGroupId);
        if (const int code = getOneRow(&policy, false, -1, 0)) {
          responder.log().debug("Error fetching row for arch group Id [%d]: Error String [%s].",
                                copy.getDataPtr()->archGroupId, policy.getErrorStr(code));
          refuseWritesOnReadFailure(code, policy.getErrorStr(code));
          lookupFailed = true;
          continue;
        }
        names += (names.empty() ? "" : ", ") + std::string(policy.getDataPtr()->name) + "/" + copy.getDataPtr()->name;
      }
      if (!lookupFailed)
        responder.log().debug("Data UnAging Job Request on StoragePolicy - Copy [%s],JobList [%s], Retain Until [%s].",
                              names.c_str(), jobList.c_str(), retain.c_str());
      if (const int code = pruner.unageJobsOnCopy(jobs, retainUntil, prunedText)) {
        responder.log().error("AuxCopyPruneManager::unageJobsOnCopy failed.");
        result = code;
      } else {
        pruned = true;
        audit.emplace(KvEntities::EntityType{}, 0, kAuditUnaged, who.user);
        audit->param(kParamCopies, names, jobList, retain);
      }
    } else if (type == kJobsOnMedia) {
      std::string barcodes;
      bool lookupFailed = false;
      for (int64_t id : media) {
        MMMedia medium(nullptr);
        medium.setWhere("MediaId = %d", *mm::request::toId32(id));
        if (const int code = getOneRow(&medium, false, -1, 0)) {
          responder.log().error("AuxCopyPruneManager::Invalid Media Id [%d]", *mm::request::toId32(id));
          refuseWritesOnReadFailure(code, medium.getErrorStr(code));
          lookupFailed = true;
          continue;
        }
        barcodes += (barcodes.empty() ? "" : ", ") + std::string(medium.getDataPtr()->BarCode);
      }
      if (!lookupFailed)
        responder.log().debug("Data UnAging Job Request on Media [%s], Retain until [%s].", barcodes.c_str(),
                              retain.c_str());
      if (const int code = pruner.unageJobsOnMedia(media, retainUntil, prunedText)) {
        responder.log().error("AuxCopyPruneManager::unageJobsOnMedia failed.");
        result = code;
      } else {
        pruned = true;
        audit.emplace(KvEntities::EntityType{}, 0, kAuditUnaged, who.user);
        audit->param(kParamMedia, barcodes, retain);
      }
    } else {
      responder.log().error("Invalid unagetype option passed.");
      result = kInvalidType;
    }
  }

  // What the prune service reports it unaged: a request that unaged no job
  // (a medium without jobs, jobs no copy holds, no job at all) changed
  // nothing, and no record tells of it.
  if (pruned) {
    bool unaged = false;
    if (!prunedText.empty() && answer.unserialize(prunedText) != 0) {
      // What it did cannot be told from its report: the pins it wrote stand,
      // and so does their record.
      responder.log().error("The prune service's result cannot be read: [%s]", prunedText.c_str());
      unaged = true;
    }
    if (const MessageList* reported = answer.findList(6))
      for (const VLMessageBase& job : *reported) unaged = unaged || job.getInt(4) == kUnaged;
    if (unaged && audit->write() != 0) {
      responder.log().error("The audit record of the unaging could not be written: nothing is unaged");
      result = AuxCopyPruneManager::kDatabaseWrite;
    }
  }
  if (result != 0) {
    answer = MediaManager::UnageJobsResp();
    answer.setInt(1, result);
    answer.setText(2, responder.text(result == AuxCopyPruneManager::kRetainTimePassed ? kMsgRetainTimePassed
                                                                                       : kMsgUnageFailed));
  } else {
    if (MessageList* jobs = answer.list(6)) {
      for (size_t i = 0; i < jobs->size(); ++i) {
        VLMessageBase& job = jobs->at(i);
        for (const StatusText& s : kStatusTexts)
          if (job.getInt(4) == s.status) job.setText(5, responder.text(s.message));
      }
    }
    answer.setInt(1, 0);
  }
  if (!responder.answerSerialized(answer, text, result != 0) && text.empty()) return 1;
  return result;
}
