// The failures that keep part of a request's work (KeptAfterFailure.h).
#include "oracles/KeptAfterFailure.h"

#include "gui_server/frame/RequestRefusal.h"

namespace mm::test {
namespace {

// "The information could not be read from or written to the database.": a
// failed write or commit after the commit point, the frame's or the
// handler's answer.
constexpr std::string_view kDatabase = "could not be read from or written to the database";

const std::vector<KeptAfterFailure>& rows() {
  static const std::vector<KeptAfterFailure> kRows = {
      // The access path move of a deduplication store: the directory move
      // tool updated the index cache location, a later step failed.
      {"0x0dd827c5", "call MoveDir.updateicl", {"<error errorCode=\"0\"", "errorMessage=\"Request failed.\""}},
      // A failed request whose put-backs the frame ran: what it did not put
      // back stays (the partitions moved and copied before the failure, a
      // partition add's store left as the failure found it, an index cache
      // path that could not be put back), and the reply names what was put
      // back and what stays.
      {"0x0dd827c5", "point PutBackLedger::keep (a put-back made stays with its record)", {"Put back: ", "Could not be put back, and stays: "}},
      {"onMsgMediaAgentControl", "point PutBackLedger::keep (a put-back made stays with its record)", {"Put back: ", "Could not be put back, and stays: "}},
      // A failed move once a copy was handed, its workers ended: the store
      // stays marked as copying, the partitions moved before stay.
      {"0x0dd827c5", "workers done", {"<error errorCode=\"0\""}},
      {"createFSAgentOnMA", "call RemoteService.DeconfigureAgent", {"no reply was sent"}},
      // The scheduled media export by criteria, its schedule stored.
      {"onMsgGetMediaList", "point RequestSchedule::commitHeld", {kDatabase}},
      // Export location, container and customer identifier control: each
      // operation done stays with its records; a later one fails.
      {"onMsgContainerControl", "point keepDone",
       {"The changes were not made", "could not be made", "Undefined software error occurred.", kDatabase,
        "The containers handled before this failure stay done with their records"}},
      {"onMsgExportLocationControl", "point keepDone",
       {"Invalid export location.", "could not be made", "Undefined software error occurred.", kDatabase}},
      {"onMsgHaulMarkCustomerIDControl", "point keepDone",
       {"could not be made", "Undefined software error occurred.", kDatabase}},
      // The XML media movement policy creation: an export location it made
      // stays with its record; a later step fails, and the reply names it.
      {"0x766bbc4a", "point PolicyCreation::addLocation",
       {"made before this failure stay, each with its record", "could not be created", "Duplicate export location.",
        "could not be added", "Undefined software error occurred.", "Request failed.", kDatabase}},
      // The library's XML export through media movement: its task is kept
      // with its record before the job manager is told, which fails.
      {"0x0ce28de3", "call RemoteService.convertToTask", {"Unable to contact the Job Manager.", "Request failed."}},
      {"onMsgIndexCacheControl", "call MoveDir.overwriteicl",
       {kDatabase, "The directory tool could not be run on the MediaAgent."}},
      {"onMsgLibraryControl", "call RemoteService.convertAllTask", {"Unable to contact the Job Manager."}},
      // A library property change whose setting fails: the settings done
      // before it stay with their record and alert.
      {"onMsgLibraryControl", "point Request::keepSettingsDone",
       {"Its other properties keep the changes made before.", kDatabase}},
      // A later operation of the request refused: the task of the earlier
      // one stays.
      {"onMsgLibraryControl", "call RemoteService.convertToTask",
       {"Unable to contact the Job Manager.", "The user does not have the rights to perform this operation.",
        kDatabase}},
      // The index cache steps of operation 156: the new index cache is kept
      // with its record before the directory tool's run; a later step fails
      // (or, when the configuration cannot be read, the call answers false
      // alone).
      {"onMsgMediaAgentControl", "point Request::overwriteIndexCacheLocation",
       {"The index cache profile set before this failure stays",
        "The index cache configuration could not be updated in the database.",
        "The index cache settings could not be stored in the database.", kDatabase,
        "The directory tool could not be run on the MediaAgent.", "no reply was sent"}},
      {"onMsgMediaAgentControl", "call MoveDir.validatepath", {"The directory tool could not be run on the MediaAgent."}},
      // An index cache path changed and the directory tool told of it
      // (updateicl); the copy of the indices fails.
      {"onMsgMediaAgentControl", "call MoveDir.updateicl",
       {"The directory tool could not be run on the MediaAgent.", kDatabase, "no reply was sent"}},
      // The copy of the indices itself (safecopy) fails or is not run, or
      // the location cannot be read again after it: the path change stored
      // and told of at updateicl stays.
      {"onMsgMediaAgentControl", "call MoveDir.safecopy",
       {"The directory tool could not be run on the MediaAgent.", kDatabase}},
      // The registry keys saved and audited are committed by their push;
      // a later step fails.
      {"onMsgMediaAgentControl", "call RegistryPush.pushRegistryKeysToClient",
       {"Failed to set the MediaAgent properties.", kDatabase}},
      {"onMsgMediaAgentControl", "call RemoteService.notifyTidorcSetNetworkRetryInterval", {kDatabase, "i64 14"}},
      // A task stored (and the job manager told of it); a later operation
      // fails, or is refused where its medium lies now.
      {"onMsgMediaControl", "point Request::runStoredTask", {"Failed to add the task.", "is not in library"}},
      {"onMsgMediaControl", "call RemoteService.convertToTask", {"Failed to add the task.", "is not in library"}},
      {"onMsgMediaControl", "point RequestSchedule::commitHeld", {"is not in library"}},
      {"onMsgScheduledLibraryOperations", "point ScheduledOperations::operation", {"Unable to contact the Job Manager."}},
      // Spare and unidentified group control: each operation that succeeded
      // stays with its records; a later one is refused (its rights or
      // entities unreadable too, a number of it that does not fit) or fails,
      // or the request's closing alert cannot be written.
      // A scheduled operation's schedule stored; a later operation is
      // refused (its group or medium no longer in the request's library).
      {"onMsgSpareMediaGroupControl", "point RequestSchedule::commitHeld",
       {"is not a group of library", "is not in library", "does not have the required right on entity", kDatabase}},
      {"onMsgSpareMediaGroupControl", "point SpareGroupControl::keepOperation",
       {"does not have the required right on entity", "could not be read.", kDatabase, "does not fit its field.",
        "which does not fit an id."}},
      // A property change whose step fails keeps the steps before it: the
      // step's own text, or the database's when it refused the step's write
      // (a constraint failed).
      {"onMsgSpareMediaGroupControl", "point SpareGroupControl::keepStepsDone",
       {"Failed to get pattern info for sparegroup", "Failed to set the", "constraint failed",
        "were left as they were", kDatabase}},
      {"onMsgUnidentifiedGroupControl", "point keepDone",
       {"is not a group of library", "is not in library", "does not have the required right on entity",
        "could not be read.", kDatabase}},
      // A parameter applied and kept; a later one is not set (its own text,
      // or its right unreadable).
      {"onMsgSetMediaMgrParameters", "point ParameterChanges::keepApplied",
       {kDatabase, "The thresholds could not be stored in the database.", "but could not set property",
        "could not be read."}},
      {"onMsgTmPolicyControl", "call RemoteService.convertAllTask", {"The media movement task could not be added."}},
      // The action and history commands: each unit the media movement
      // engine took stays with its record; a later unit is refused or fails
      // (a media command stopped at a medium names the media done and not).
      {"onMsgTmActionControl", "point MovementCommand::keepCommanded", {"not commanded", kDatabase}},
      {"onMsgTmHistoryControl", "point MovementCommand::keepCommanded", {"not commanded", kDatabase}},
      // A policy run now: its task is stored, the job manager was not told.
      {"onMsgTmPolicyControl", "point PolicyControl::startTask", {"The media movement task could not be added."}},
      // Shelf media made from barcodes: those made stay, fewer than given.
      {"onMsgShelfLibraryControl", "point ShelfControl::createMedia",
       {"Fewer media were created in the shelf library than barcodes were given."}},
      // A partition add whose engines' stop kept the store's maintenance:
      // the frame ends it again, or, when it cannot, the reply names it.
      {"0x0dd827c5", "call DedupEngine.StopByEngineId",
       {"could not be stopped", "Failed to update [flags]", kDatabase, "Could not be put back, and stays: "}},
  };
  return kRows;
}

const std::vector<OutlivedFailure>& outlived() {
  static const std::vector<OutlivedFailure> kRows = {
      // The XML media movement policy creation: a schedule task that cannot
      // be added fails nothing; the policy stands without it.
      {"0x766bbc4a", {"Tasks", "JMJobInfo"}},
      // The schedule view marks the schedules of removed tasks deleted on
      // the way; a mark that fails leaves the view served.
      {"onGetScheduleViewForPolicy", {"Schedules"}},
  };
  return kRows;
}

}  // namespace

bool saysStopped(const std::string& out) {
  // The words every stop's reply begins with (the frame's text of a
  // request stopped, before its reason).
  static const std::string words = [] {
    const std::string text = mm::request::locText(mm::request::kMsgRequestStopped, 0, std::string("\x01"));
    return text.substr(0, text.find('\x01'));
  }();
  return out.find(words) != std::string::npos;
}

const OutlivedFailure* outlivedFailure(std::string_view handler) {
  for (const OutlivedFailure& row : outlived())
    if (row.handler == handler) return &row;
  return nullptr;
}

const KeptAfterFailure* keptAfterFailure(std::string_view handler, std::string_view commitPoint) {
  for (const KeptAfterFailure& row : rows())
    if (row.handler == handler && row.commitPoint == commitPoint) return &row;
  return nullptr;
}

}  // namespace mm::test
