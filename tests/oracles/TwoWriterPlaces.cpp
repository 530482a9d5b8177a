// The places where each writing registration lets other writers in with
// work after them (TwoWriterPlaces.h).
#include "oracles/TwoWriterPlaces.h"

namespace mm::test {

const std::vector<MidRequestPlace>& midRequestPlaces() {
  static const std::vector<MidRequestPlace> kPlaces = {
      // The deduplication configuration request (0x0dd827c5).
      {"0x0dd827c5", "call MoveDir.getcacheid",
       "a store or partition add: the folder's label written (the record of the add, overwriteicl); an access path "
       "move: the partition moved and its ICL updated"},
      {"0x0dd827c5", "call MoveDir.overwriteicl", "a store add on a storage pool: its dependent storage policy made"},
      {"0x0dd827c5", "call MoveDir.updateicl",
       "an access path move: the next partition moved (and its ICL updated), or the partition handed to its copy "
       "worker"},
      {"0x0dd827c5", "point handOver", "the copy worker's copy (safecopy) and the partition's copy flag"},
      {"0x0dd827c5", "call MoveDir.safecopy", "the copied partition's flags and the store's copy flag cleared"},
      {"0x0dd827c5", "workers done", "the store's copy flag cleared"},
      {"0x0dd827c5", "call DedupEngine.StopByEngineId",
       "a partition add: the store under maintenance gets its new partition"},
      // The media agent settings request: the index cache move stops each
      // job running on the media agent before it switches the cache off and
      // makes the catalog migration job.
      {"0x1e2fe3c8", "call RemoteService.stopAndSetNonResumeableFlag",
       "the index cache switched off, the catalog migration task and job made"},
      {"0x766bbc4a", "point PolicyCreation::addLocation", "the rule, the policy and its schedule task"},
      {"ExportMediaOperation", "call LibraryHardware.exportMediaBulk", "the exported media's rows"},
      {"getYDMigrationInfo", "call RemoteServer.getRemoteDomionTree", "the fetched tree kept as a domain property"},
      // Container control: each container of a delete or flag edit is kept
      // before the next one.
      {"onMsgContainerControl", "point keepDone", "the next container deleted or its flag edited"},
      // Drive control: each operation element, and each drive of one.
      {"onMsgDriveControl", "call LibraryHardware.resetDrive", "the next drive reset"},
      {"onMsgDriveControl", "call LibraryHardware.physicalUnmountFromDrive", "the next drive unloaded"},
      {"onMsgDriveControl", "call LibraryHardware.autoCleanDrive", "the cleaning's record, then a later operation"},
      {"onMsgDriveControl", "call LibraryHardware.doScsi2ReleaseReset", "the release's record, then a later operation"},
      {"onMsgDriveControl", "point Request::keepDone", "a later operation's change"},
      {"onMsgExportViewControl", "call RemoteService.RunActionCommand", "the export's cancellation in the library"},
      {"onMsgExportViewControl", "call LibraryHardware.cancelExportForElementAddress",
       "the next export cancelled"},
      {"onMsgExportViewControl", "point cancelExports",
       "the next recall, the cancellation or the media's export marks reset (each command kept with its record)"},
      // The configuration-only move of a deduplication partition.
      {"onMsgGetDDBMovePrerequisiteChecks", "point MoveMark::set",
       "the suspension of the store's jobs, then the partition moved with its mark cleared"},
      {"onMsgGetDDBMovePrerequisiteChecks", "call RemoteService.stop",
       "the partition moved to the target media agent with its mark cleared"},
      // Library control: each operation element.
      {"onMsgLibraryControl", "call LibraryHardware.addMountPath", "the mount path's rows"},
      {"onMsgLibraryControl", "call LibraryHardware.doFullScan", "a later operation's change"},
      {"onMsgLibraryControl", "call LibraryHardware.resetController", "a later operation's change"},
      {"onMsgLibraryControl", "call LibraryHardware.resetLibrary", "a later operation's reset or change"},
      {"onMsgLibraryControl", "call LibraryHardware.setLcpEnabled", "the controller's row"},
      {"onMsgLibraryControl", "call LibraryHardware.switchControl", "a later operation's change"},
      {"onMsgLibraryControl", "call RemoteService.convertToTask", "a later operation's change"},
      {"onMsgLibraryControl", "point RequestSchedule::commitHeld", "a later operation's change"},
      // Media agent control: the index cache steps, the staging path, each
      // operation element.
      {"onMsgMediaAgentControl", "call MoveDir.getcacheid", "the index cache steps that follow the look-up"},
      {"onMsgMediaAgentControl", "call MoveDir.cancopy", "the new index cache stored, the tool told (updateicl)"},
      {"onMsgMediaAgentControl", "call MoveDir.updateicl", "the indices copied (safecopy)"},
      {"onMsgMediaAgentControl", "call MoveDir.overwriteicl", "the index cache profile's rows"},
      {"onMsgMediaAgentControl", "call RemoteService.notifyTidorcSetNetworkRetryInterval",
       "a later operation's change"},
      // Media control: each operation element, each medium of one.
      {"onMsgMediaControl", "call Process.ssh", "the next medium's prefetch"},
      {"onMsgMediaControl", "call LibraryHardware.exportMediaBySlot", "a later operation's change"},
      {"onMsgMediaControl", "call LibraryHardware.identifyNewMediaBySlotId", "a later operation's change"},
      {"onMsgMediaControl", "call RemoteService.convertToTask", "a later operation's change"},
      {"onMsgMediaControl", "point Request::runStoredTask", "the job service told, then a later operation"},
      {"onMsgScheduleRoboExport", "call Process.zulogin", "the export's operation on the remote central server"},
      {"onMsgScheduleRoboExport", "call Process.zuoperation", "the logout from the remote central server"},
      {"onMsgScheduledLibraryOperations", "point ScheduledOperations::operation",
       "the job service told, then the next operation's task"},
      {"onMsgScheduledLibraryOperations", "call RemoteService.convertToTask", "the next operation's task"},
      // The MM parameters: each parameter element is kept before the next.
      {"onMsgSetMediaMgrParameters", "point ParameterChanges::keepApplied", "the next parameter applied"},
      {"onMsgSetMediaMgrParameters", "call RemoteService.handleXMLReq", "the next parameter applied"},
      {"onMsgShelfLibraryControl", "point ShelfControl::run", "the next operation"},
      {"onMsgSpareMediaGroupControl", "point SpareGroupControl::keepOperation", "the next operation"},
      {"onMsgSpareMediaGroupControl", "point RequestSchedule::commitHeld", "a later operation"},
      // The media movement commands: each unit the engine takes.
      {"onMsgTmActionControl", "call RemoteService.UpdateMediaMovement", "the action and history commands"},
      {"onMsgTmActionControl", "call RemoteService.RunActionCommand", "the next action's command"},
      {"onMsgTmActionControl", "point MovementCommand::keepCommanded", "the next action's command"},
      {"onMsgTmHistoryControl", "call RemoteService.RunHistoryCommand", "the next history row's command"},
      {"onMsgTmHistoryControl", "point MovementCommand::keepCommanded", "the next operation's history command"},
      // Media movement policy control: each operation element.
      {"onMsgTmPolicyControl", "point PolicyControl::keepOperation", "the next operation"},
      {"onMsgTmPolicyControl", "point PolicyControl::startTask", "the job service told, then the next operation"},
      {"onMsgTmPolicyControl", "call RemoteService.convertToTask", "the next operation"},
      {"onMsgTmPolicyControl", "call RemoteService.convertAllTask", "the next operation"},
      {"onMsgUnidentifiedGroupControl", "point keepDone", "the next operation"},
  };
  return kPlaces;
}

const std::vector<FinalCommitPoint>& finalCommitPoints() {
  static const std::vector<FinalCommitPoint> kFinal = {
      {"ShelfControl::createMedia", "media made from fewer barcodes than given: the request answers that next"},
      {"Request::preventReuseOrRecycle",
       "media of a prevent reuse or recycle that did not do them all: the answer that counts them follows"},
      {"SpareGroupControl::keepStepsDone",
       "the steps of a property change before one that failed: its failure follows"},
      {"MoveMark::clearWithMove",
       "the configuration-only move with its mark cleared: only the resumption of the jobs it suspended follows, "
       "which its failure makes too"},
      {"MoveMark::clearAfterFailure", "the mark of a failed move cleared: its failure follows"},
      {"keepPutBack", "a partition put back after its ICL update failed: the move's failure follows"},
      {"settleAfterFailure", "a failed move settled once its workers ended: its failure follows"},
      {"undoStoreAdd", "a failed store add's store removed: its failure follows"},
      {"undoPartitionAdd", "a failed partition add's partitions removed: its failure follows"},
      {"finishAdd", "an add that committed part of its work keeps the rest: the request ends with it"},
  };
  return kFinal;
}

}  // namespace mm::test
