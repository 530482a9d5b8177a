// Every message id the library sends has a text, and the text takes as
// many arguments as each place that sends it passes; every error code that
// a platform class sets, or a handler turns into a text, has a text that
// takes none.
//
// The ids and their arguments are read from the sources at test time
// (CatalogueUses.h): a new message, or a new place that sends an old one,
// is checked without a list to keep.  What the reader cannot follow is named
// in kDeclaredUses below, with the number of arguments it is sent with and
// why; anything else it cannot follow fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include "CatalogueUses.h"
#include "platform/log/LocTextList.h"

namespace {

using mm::test::catalogue::DeclaredForm;
using mm::test::catalogue::Form;
using mm::test::catalogue::kUnread;
using mm::test::catalogue::Use;

// The calls that send a message id: where the id stands and where the
// text's arguments begin (-1: added to the object with << before the call,
// which the reader does not count).
const std::map<std::string, Form> kForms = {
    {"locText", {0, 2}},
    {"EvGetLocText", {0, 4}},
    {"Responder::text", {0, 1}},
    {"param", {0, 1}},
    {"paramChange", {0, 3}},
    {"paramRead", {0, 1}},  // its one argument the text its reader gives
    {"AuditRecord", {2, 4}},
    {"operation", {0, 2}},
    {"setGUIAuditOperation", {0, 2}},
    {"evPrintf", {0, -1}},
    {"InfoEvent", {0, -1}},
    {"MinorEvent", {0, -1}},
    {"MajorEvent", {0, -1}},
    {"CriticalEvent", {0, -1}},
    {"SetMessageID", {0, -1}},
    {"AuditRecord::emplace", {2, 4}},
};

// Wrappers whose bodies the reader cannot follow (the file names the area
// whose files call them).
const std::vector<DeclaredForm> kDeclaredForms = {
    {"gui_server/mediaagents/EvMediaMgr_IndexCacheControl", "messageText", {0, 1},
     "an event text: the second argument, a pointer, is the one argument when it is not null"},
    {"gui_server/mediaagents/EvMediaMgr_IndexCacheControl", "infoEvent", {0, 1},
     "an event: the first text, and the second when its pointer is not null"},
    {"gui_server/storage/EvMediaMgr_MoveChecks", "raiseInfo", {1, 2}, "an event with the arguments after the id"},
};

// Negative so that it can't be mistaken for a number of arguments, and different from the -1 that
// kForms uses for arguments added with <<. A row with this value is still matched and counted as
// used, but no text is looked up for it.
constexpr int kNotSent = -2;

// Places the reader cannot follow, by file and by the token or the name
// (variable, table, call) where it lost the id: the number of arguments the
// id is sent with there, or kNotSent.
struct DeclaredUse {
  // The path below the source root, compared exactly with the path the reader reports. The same
  // name may stand in several files with different counts: kEventMoveFailed takes 2 arguments in
  // one file and 5 in another.
  const char* file;
  // Compared as text, first with the token of a use and then, for a use the reader lost, with the
  // place where it was lost. An id written as a literal must be spelled here as in the source,
  // letter case included.
  const char* subject;
  // The exact count that the text must take, neither a minimum nor a maximum.
  int args;
  // Added to the failure message when the text doesn't fit the declared count, so whoever reads it
  // sees what the count rests on.
  const char* why;
};

// The first row that matches a use wins, so a second row with the same file and subject would
// never be matched and would be reported as one to remove. A row also fails the test once its file
// is renamed or its id is no longer found there.
const DeclaredUse kDeclaredUses[] = {
    // Events: the arguments are added with << before the event is raised.
    {"gui_server/server/EvMediaMgr_ConfigLists.cpp", "kMediaManagerCategoryText", 0, "evPrintf with no argument added"},
    {"gui_server/server/EvMediaMgr_ConfigLists.cpp", "kDataAgingCategoryText", 0, "evPrintf with no argument added"},
    {"gui_server/dedup/EvMediaMgr_DedupStoreOps_move.cpp", "kEventMoveFailed", 2,
     "raiseMoveEvent adds the new path and the failure, or one of them (the other placeholder stays empty)"},
    {"gui_server/storage/EvMediaMgr_MoveChecks_ddb.cpp", "kEventJobsRunning", 2, "raiseInfo after how the event is written: policy name, job list"},
    {"gui_server/storage/EvMediaMgr_MoveChecks_ddb.cpp", "kEventSuspendFailed", 2, "raiseInfo after how the event is written: policy name, job list"},
    {"gui_server/storage/EvMediaMgr_MoveChecks_ddb.cpp", "kEventSuspended", 2, "raiseInfo after how the event is written: job list, policy name"},
    {"gui_server/storage/EvMediaMgr_MoveChecks_ddb.cpp", "kEventResumed", 2, "raiseInfo after how the event is written: job list, policy name"},
    {"gui_server/storage/EvMediaMgr_MoveChecks_ddb.cpp", "kEventResumeFailed", 2, "raiseInfo after how the event is written: policy name, job list"},
    {"gui_server/drives/EvMediaMgr_DriveControl_mounts.cpp", "kEventCleaningStarted", 2, "drive id and alias"},
    {"gui_server/drives/EvMediaMgr_DriveControl_mounts.cpp", "kEventCleaningDone", 2, "drive id and alias"},
    {"gui_server/drives/EvMediaMgr_DriveControl_mounts.cpp", "kEventCleaningFailed", 3, "drive id, alias, error's message id"},
    {"gui_server/mediaagents/EvMediaMgr_MediaAgentControl_actions.cpp", "kEventUpdateAgentChanged", 2, "client name and agent id"},
    {"gui_server/mediaagents/EvMediaMgr_MediaAgentControl_profile.cpp", "kEventProfileSet", 2, "cache name, media agent name"},
    {"gui_server/mediaagents/EvMediaMgr_MediaAgentControl_profile.cpp", "kEventProfileRemoved", 2,
     "media agent name, previous profile"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "kEventOverwriteStandAlone", 2,
     "the user's login when switched on, and the library's name (alone when switched off)"},
    {"gui_server/storage/EvMediaMgr_MoveChecks_configMove.cpp", "kEventMoved", 4, "store, partition, policy and copy"},
    {"gui_server/storage/EvMediaMgr_MoveChecks_configMove.cpp", "kEventMoveFailed", 5,
     "store, partition, policy, copy and what stays of its mark (empty when it was cleared)"},
    // Parameters whose arguments are added with << after SetMessageID.
    {"gui_server/drives/EvMediaMgr_DriveXml.cpp", "kParamDriveEnabled", 0, "no argument added"},
    {"gui_server/drives/EvMediaMgr_DriveXml.cpp", "kParamDriveDisabled", 0, "no argument added"},
    {"gui_server/libraries/EvMediaMgr_LibraryXml.cpp", "kParamEnabled", 0, "no argument added"},
    {"gui_server/libraries/EvMediaMgr_LibraryXml.cpp", "kParamDisabled", 0, "no argument added"},
    {"gui_server/libraries/EvMediaMgr_LibraryXml.cpp", "kParamMaintenanceOn", 0, "no argument added"},
    {"gui_server/libraries/EvMediaMgr_LibraryXml.cpp", "kParamMaintenanceOff", 0, "no argument added"},
    {"gui_server/libraries/EvMediaMgr_LibraryXml.cpp", "kParamRenamed", 2, "the current and the new name"},
    // Tables and records whose ids reach an audit record or a text the
    // reader does not follow.
    {"gui_server/datapaths/EvMediaMgr_DataInterfacePairs_audit.cpp", "kParamPair", 5,
     "writeRecord with status: both ends (name, interface) and the status"},
    {"gui_server/datapaths/EvMediaMgr_DataInterfacePairs_audit.cpp", "kParamEditedNonZeroStatus", 4,
     "writeRecord without status: both ends (name, interface)"},
    {"gui_server/datapaths/EvMediaMgr_DataInterfacePairs_audit.cpp", "kParamEditedZeroStatus", 4,
     "writeRecord without status: both ends (name, interface)"},
    {"gui_server/drives/EvMediaMgr_DrivePools_control.cpp", "PoolRequest", 0, "the audit operation of the request"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties.cpp", "kOptionBitMessages", 0,
     "addBitmapAuditParams adds each bit's message with no argument"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties.cpp", "kExtendedBitMessages", 0,
     "addBitmapAuditParams adds each bit's message with no argument"},
    {"gui_server/server/EvMediaMgr_MMParameters_set.cpp", "consider", 2, "applyChanges: the old and the new value"},
    {"gui_server/server/EvMediaMgr_MMParameters_set.cpp", "usage", 2, "applyChanges: the old and the new value"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_rules.cpp", "kArgSet", 0,
     "a message id passed as the argument of a status bit's parameter"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_rules.cpp", "kArgCleared", 0,
     "a message id passed as the argument of a status bit's parameter"},
    // Rows of a table whose texts take arguments by a flag of the row.
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x4100002f", 0, "kCopyResults: namesCopy false"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x230000c0", 2, "kCopyResults: copy and policy names"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x23000151", 2, "kCopyResults: copy and policy names"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x2300051f", 0, "kCopyResults: namesCopy false"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x230004ff", 2, "kCopyResults: copy and policy names"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x23000500", 2, "kCopyResults: copy and policy names"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x2300051a", 0, "kCopyResults: namesCopy false"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x2300051b", 0, "kCopyResults: namesCopy false"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x23000771", 2, "kCopyResults: copy and policy names"},
    {"gui_server/dedup/EvMediaMgr_DedupConfig_dependentPolicy.cpp", "0x2300003d", 0, "kCopyResults: namesCopy false"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000018", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000019", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200001a", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200001b", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000039", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200003a", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200003b", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200003c", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200003d", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200003e", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200003f", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000040", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000035", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000036", 1, "kOptionSetters: alert line with the library's alias"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200004b", 0, "kOptionSetters: the switch's name, an argument of another line"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000048", 0, "kOptionSetters: the switch's name, an argument of another line"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000049", 0, "kOptionSetters: the switch's name, an argument of another line"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200004a", 0, "kOptionSetters: the switch's name, an argument of another line"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x42000047", 0, "kOptionSetters: the switch's name, an argument of another line"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200004d", 0, "kOptionSetters: the switch's name, an argument of another line"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_tape.cpp", "0x4200004e", 0, "kOptionSetters: the switch's name, an argument of another line"},
    // Rows of tables whose parameters take arguments by the kind of row.
    {"gui_server/media/EvMediaMgr_MediaControl_jobs.cpp", "0x550006a6", 1, "kRenameParameters: rename operation 1 carries the library name"},
    {"gui_server/media/EvMediaMgr_MediaControl_jobs.cpp", "0x5500031e", 2, "kRenameParameters: the library name and the rename text"},
    {"gui_server/media/EvMediaMgr_MediaControl_jobs.cpp", "0x5500031f", 2, "kRenameParameters: the library name and the rename text"},
    {"gui_server/media/EvMediaMgr_MediaControl_jobs.cpp", "0x55000320", 2, "kRenameParameters: the library name and the rename text"},
    {"gui_server/media/EvMediaMgr_MediaControl_jobs.cpp", "0x55000321", 2, "kRenameParameters: the library name and the rename text"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000281", 0, "kAttributeBits: an unlabelled bit's parameter, or a second parameter"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000282", 0, "kAttributeBits: an unlabelled bit's parameter, or a second parameter"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000283", 0, "kAttributeBits: an unlabelled bit's parameter, or a second parameter"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000284", 0, "kAttributeBits: an unlabelled bit's parameter, or a second parameter"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000486", 1, "kAttributeBits: a labelled bit's parameter carries the mount path's label"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000487", 1, "kAttributeBits: a labelled bit's parameter carries the mount path's label"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000498", 1, "kAttributeBits: a labelled bit's parameter carries the mount path's label"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x55000499", 1, "kAttributeBits: a labelled bit's parameter carries the mount path's label"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x550005a0", 1, "kAttributeBits: a labelled bit's parameter carries the mount path's label"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x550005a1", 1, "kAttributeBits: a labelled bit's parameter carries the mount path's label"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x5500069e", 0, "kAttributeBits: an unlabelled bit's parameter, or a second parameter"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "0x5500069f", 0, "kAttributeBits: an unlabelled bit's parameter, or a second parameter"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "kParamMountPathHeader", 1, "kAttributeBits: a labelled bit's parameter carries the mount path's label"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x5500013b", 1, "addDestination: the destination's name"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x5500013a", 1, "addDestination: the destination's name"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x55000138", 1, "addDestination: the destination's name"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x55000139", 0, "addDestination: no destination"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x5500013f", 1, "addDestination: the destination's name"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x5500013e", 1, "addDestination: the destination's name"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x5500013c", 1, "addDestination: the destination's name"},
    {"gui_server/movement/EvMediaMgr_MediaMovementControl_change.cpp", "0x5500013d", 0, "addDestination: no destination"},
    // Ids that are no text where they stand.
    {"gui_server/dedup/EvMediaMgr_DedupMaintenance_pruning.cpp", "failure", kNotSent, "the answer's error code"},
    {"gui_server/movement/EvMediaMgr_MediaMovementXML.cpp", "fail", kNotSent, "the answer's error code"},
    {"gui_server/movement/EvMediaMgr_MediaMovementXML_create.cpp", "fail", kNotSent, "the answer's error code"},
    {"gui_server/movement/EvMediaMgr_MediaMovementXML_create.cpp", "failWith", kNotSent, "the answer's error code"},
    {"gui_server/movement/EvMediaMgr_MediaMovementXML_delete.cpp", "fail", kNotSent, "the answer's error code"},
    {"gui_server/movement/EvMediaMgr_MediaMovementXML_details.cpp", "fail", kNotSent, "the answer's error code"},
    {"gui_server/movement/EvMediaMgr_MediaMovementXML_update.cpp", "fail", kNotSent, "the answer's error code"},
    {"gui_server/movement/EvMediaMgr_MediaMovementXML_update.cpp", "KvXmlDiffManagedAudit", 0, "the record's operation"},
    {"gui_server/libraries/EvMediaMgr_ShelfLibraries_control.cpp", "kMsgFewerMedia", 0, "evPrintf with no argument added"},
    {"platform/audit/EvAlertEx.cpp", "kCommentMessageId", 1, "an alert event message with the comment value"},
    {"platform/bodies/MMCanDDBMoveRun.cpp", "answer", kNotSent, "the body's result code"},
    {"platform/bodies/MMS2ConfigureSIDBStoreAndSubStoreInfo.cpp", "refuse", kNotSent, "the body's result code"},
    {"platform/registry/RegGuiDiff.cpp", "kMsgKeyAdded", 2, "a console difference: the key and its value"},
    {"platform/registry/RegGuiDiff.cpp", "kMsgKeyChanged", 3, "a console difference: the key, old and new value"},
    {"gui_server/mediaagents/EvMediaMgr_MediaAgentControl_properties.cpp", "SendXDRMessage", kNotSent, "a message type"},
    {"gui_server/mediaagents/EvMediaMgr_MediaAgentSettings_fsAgent.cpp", "insertAppTypeIntoAPPWEXNameTable", kNotSent,
     "codes the procedure returns, compared"},
    {"gui_server/libraries/EvMediaMgr_LibraryControl_properties_magnetic.cpp", "kMsgCredentialRefused", kNotSent,
     "an error code past the error catalogue: getLocalizedErrorString gives no text and the reason stands"},
};

// Error codes that never become a catalogue text.
struct CodeWithoutText {
  // Matched together with the name, so a constant defined in two files needs a row for each, as
  // kErrNotAWindow has.
  const char* file;
  const char* name;
  const char* why;
};

// A row takes one error code out of the text check. It must match a code the reader finds, or the
// test asks for its removal.
const CodeWithoutText kCodesWithoutText[] = {
    {"gui_server/libraries/EvMediaMgr_LibraryInfoXML.cpp", "kErrNotAWindow", "an errno of FXErrorUtil, compared"},
    {"gui_server/libraries/EvMediaMgr_LibraryViews_listXml.cpp", "kErrNotAWindow", "an errno of FXErrorUtil, compared"},
    {"gui_server/libraries/EvMediaMgr_LibraryViews_listXml.cpp", "kErrPropertyRead", "an errno of FXErrorUtil, logged"},
    {"gui_server/storage/EvMediaMgr_MountPaths_scaleOut.cpp", "kErrUnreadable", "a code of the health response, no text"},
    {"gui_server/storage/EvMediaMgr_MountPaths_scaleOut.cpp", "kErrHardwareRow", "a code of the health response, no text"},
    {"gui_server/storage/EvMediaMgr_MountPaths_scaleOut.cpp", "kErrDiskList", "a code of the health response, no text"},
    {"gui_server/storage/EvMediaMgr_MountPaths_scaleOut.cpp", "kErrHostRow", "a code of the health response, no text"},
    {"platform/clients/ApplicationId.h", "kErrInvalid", "the class's own code, compared and logged"},
    {"platform/clients/ApplicationId.h", "kErrExists", "the class's own code, compared and logged"},
    {"platform/jobs/EvTaskMgr.h", "kErrUnsupported", "the task service's own code, logged"},
    {"platform/jobs/EvTaskMgr.h", "kErrBadRequest", "the task service's own code, logged"},
    {"platform/policy/ArchiveManagerCT.h", "kErrNotFound", "the class's own code, compared and logged"},
    {"platform/policy/ArchiveManagerCT.h", "kErrExists", "the class's own code, compared and logged"},
    {"platform/policy/ArchiveManagerCT.h", "kErrInvalid", "the class's own code, compared and logged"},
};

// Gives the place as file, line and token, for example "src/a.cpp:12 kDirect", to begin each
// failure message.
std::string where(const Use& u) { return u.file + ":" + std::to_string(u.line) + " " + u.token; }

// Compares the text of one id with the number of arguments a place passes and adds at most one
// message to failures. Collecting messages instead of asserting lets one run report every
// mismatch. The count must be a real one: callers sort out kNotSent and kUnread first, since no
// text could take a negative number of arguments.
void checkText(unsigned long id, int args, const std::string& place, std::vector<std::string>& failures) {
  std::ostringstream out;
  const char* text = mm::log::findLocText(id, 0);
  if (!text) {
    // A stream stays in hexadecimal once switched, so std::dec has to come before the argument
    // count, or 10 arguments would be printed as "a".
    out << place << ": message 0x" << std::hex << id << std::dec << " has no text (sent with " << args
        << " arguments): add one to platform/log/LocTextList.cpp (0x3e ids: catalogue/errors.tsv, 0x40: "
           "catalogue/strings.tsv) that reads true for every place that sends it";
  } else if (static_cast<int>(mm::log::argumentsTaken(text)) != args) {
    // Too few arguments fail as well as too many. For "^1%d of ^2%d OK", which takes 2, a place
    // passing 1 or 3 is reported.
    out << place << ": the text of 0x" << std::hex << id << std::dec << " (\"" << text << "\") takes "
        << mm::log::argumentsTaken(text) << " arguments, this place passes " << args
        << ": give the text a placeholder for each argument, or pass what the text says";
  } else {
    // A text that fits leaves here, so that no empty message is added below.
    return;
  }
  failures.push_back(out.str());
}

// Reads the source tree on the first call and keeps the result for the life of the program. Both
// tests over the real sources share it, so the scan is done once per run, and the reference they
// take stays valid.
const mm::test::catalogue::Findings& findings() {
  // MM_SOURCE_DIR must be defined by the build and name the directory that holds the three source
  // directories listed here.
  static const mm::test::catalogue::Findings f = mm::test::catalogue::findUses(
      MM_SOURCE_DIR, {"gui_server", "MediaManager", "platform"},
      {"platform/log/LocTextList.cpp", "platform/log/AuditTexts.cpp"}, kForms, kDeclaredForms);
  return f;
}

// Takes each use through three steps in a fixed order. A declared row settles it first; failing
// that, a use the reader could not follow is a failure; what is left is checked with the count the
// reader found. Declared rows come first so that they can also overrule a count that was read. At
// the end, rows that matched nothing are failures too.
TEST(MessageCatalogueUses, EveryIdSentHasATextForItsArguments) {
  const auto& f = findings();
  // With a wrong source path the loop below would have nothing to check, and the test could pass
  // without testing anything. This floor stops it at once.
  ASSERT_GT(f.uses.size(), 1000u) << "the reader found too few message ids: is MM_SOURCE_DIR right?";
  // What the reader itself reports as a problem fails the test directly, without going through the
  // declared rows.
  for (const std::string& p : f.problems) ADD_FAILURE() << p;
  std::vector<std::string> failures;
  // Holds the addresses of the rows matched so far. The table is a constant at namespace scope, so
  // an address identifies its row throughout the test.
  std::set<const DeclaredUse*> used;
  // A declared row covers every use of its token (or lost in its subject)
  // in its file.
  std::set<std::pair<std::string, std::string>> declaredDone;
  for (const Use& u : f.uses) {
    // A row names the token (all its uses in the file) or else, for a use
    // the reader lost, the variable, table or call where it lost it.
    const DeclaredUse* declared = nullptr;
    // Rows naming the token are tried over the whole table before any row naming a place, so the
    // more exact row wins wherever it stands. The test on declared keeps the first match.
    for (const DeclaredUse& d : kDeclaredUses)
      if (!declared && u.file == d.file && u.token == d.subject) declared = &d;
    // This second pass is only for uses without a readable count. The check for an empty via keeps
    // a use with no known place from being compared at all.
    for (const DeclaredUse& d : kDeclaredUses)
      if (!declared && u.file == d.file && u.args == kUnread && !u.via.empty() && u.via == d.subject) declared = &d;
    if (declared) {
      // Marked before the checks below, so a row counts as used even if it says kNotSent or its
      // text has already been checked.
      used.insert(declared);
      // The insert succeeds only the first time for a file, token and subject, so a token sent
      // from ten places in one file gives one failure, not ten. Different tokens lost at the same
      // subject, such as the rows for "usage", have different keys and are each checked. A
      // kNotSent row stops at the first condition and looks up no text.
      if (declared->args != kNotSent && declaredDone.insert({u.file + "#" + u.token, declared->subject}).second)
        checkText(u.id, declared->args, where(u) + " (declared: " + declared->why + ")", failures);
      continue;
    }
    // A use that can't be followed fails rather than being passed over; otherwise a new way of
    // sending messages would go unchecked without anyone noticing.
    if (u.args == kUnread) {
      failures.push_back(where(u) + ": the reader cannot tell how this id is sent (" + u.how +
                         "); pass it straight to a text call (locText, Responder::text, AuditRecord::param, a "
                         "wrapper with a parameter pack), or add a row to kDeclaredUses in " __FILE__
                         " with the number of arguments it is sent with");
      // Must not reach checkText, because kUnread is a marker and not a count.
      continue;
    }
    // The ordinary case: the reader found both the id and its count, and no row speaks for it.
    checkText(u.id, u.args, where(u) + " (" + u.how + ")", failures);
  }
  // Keeps the table from outliving the code it describes. A leftover row could otherwise silence
  // the check for a later use of the same name in that file.
  for (const DeclaredUse& d : kDeclaredUses)
    if (!used.count(&d))
      failures.push_back(std::string(d.file) + " " + d.subject +
                         ": this row of kDeclaredUses matches no id the reader finds; remove it");
  // ADD_FAILURE does not end the test, so all collected messages are printed in one run.
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

// An error code reaches its text through the number alone, with no arguments beside it, so a
// placeholder in such a text would have nothing to fill it. That is why each code not listed in
// kCodesWithoutText is checked with a count of 0.
TEST(MessageCatalogueUses, EveryErrorCodeHasATextOfNoArguments) {
  const auto& f = findings();
  // Guards against passing on an empty or nearly empty list, as the floor in the test above does.
  ASSERT_GT(f.errorCodes.size(), 20u);
  std::vector<std::string> failures;
  std::set<const CodeWithoutText*> used;
  for (const auto& code : f.errorCodes) {
    const CodeWithoutText* without = nullptr;
    // No early stop here: if two rows had the same file and name the last would win, and the
    // earlier one would be reported below as matching no code.
    for (const CodeWithoutText& c : kCodesWithoutText)
      if (code.file == c.file && code.name == c.name) without = &c;
    if (without) {
      used.insert(without);
      continue;
    }
    // The code becomes the lower part of an error catalogue id: code 64 is 0x40 and gives
    // 0x3e000040. This works for codes from 0 up to 0xffffff, which leave the prefix bits
    // untouched.
    checkText(0x3e000000UL | static_cast<unsigned long>(code.code), 0,
              code.file + ":" + std::to_string(code.line) + " " + code.name + " = " + std::to_string(code.code) +
                  " (its text is what getLocalizedErrorString and ErrorTrans give)",
              failures);
  }
  // Same rule as for the declared uses: a row whose constant was renamed, moved or removed has to
  // go.
  for (const CodeWithoutText& c : kCodesWithoutText)
    if (!used.count(&c))
      failures.push_back(std::string(c.file) + " " + c.name + ": this row of kCodesWithoutText matches no code; remove it");
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

// The reader itself, on a small source of each form it follows.
TEST(MessageCatalogueUses, ReaderFollowsEachForm) {
  // The process id in the name keeps test runs going on at the same time from writing to or
  // removing each other's directory.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("catalogue_reader_" + std::to_string(::getpid()));
  // Creates the root and src below it in one call.
  std::filesystem::create_directories(root / "src");
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before the reader opens it. The source is only read as text and never
  // compiled, so its undeclared types do no harm. The raw string ends at the first closing
  // parenthesis followed by a quote, so the sample must not contain that pair.
  std::ofstream(root / "src" / "a.cpp") << R"(
constexpr unsigned long kDirect = 0x23000001;
constexpr unsigned long kWrapped = 0x23000002;
constexpr unsigned long kVariable = 0x23000003;
constexpr int kRow = 0x55000004;
constexpr unsigned long kCompared = 0x23000005;
constexpr unsigned long kEvent = 0x23000006;
struct Row { int message; };
constexpr Row kRows[] = {{kRow}};
template <class... A> std::string wrap(int code, unsigned long id, const A&... args) {
  return mm::request::locText(id, 0, code, args...);  // "code" counts too
}
void f(AuditRecord& audit, int x) {
  log(mm::request::locText(kDirect, 0, "a", 2));
  wrap(1, kWrapped, "b");
  const unsigned long message = x ? kVariable : kVariable;
  log(mm::request::locText(message, 0));
  for (const Row& r : kRows) audit.param(r.message, "c", "d");
  if (x == kCompared) return;
  event.InfoEvent(kEvent, 0, 0);
  audit.param(0x55000007);  // a literal
}
)";
  // Uses the same kForms as the real scan but no declared wrappers, so the count for wrap can only
  // come from following its body.
  const auto f = mm::test::catalogue::findUses(root.string(), {"src"}, {}, kForms, {});
  // Removed before anything is compared, so a failed expectation leaves no directory behind.
  std::filesystem::remove_all(root);
  // One entry per token; a second use of the same token would overwrite the first, so the sample
  // sends each id from one place only.
  std::map<std::string, int> args;
  for (const Use& u : f.uses) args[u.token] = u.args;
  // In locText the arguments start at position 2, so kDirect has "a" and 2. For kWrapped the
  // wrapper adds its own code to "b", which also makes 2. For kRow the id comes from a table row
  // and param counts "c" and "d". InfoEvent has its arguments added elsewhere, so kEvent stays
  // unread.
  const std::map<std::string, int> expected = {{"kDirect", 2},   {"kWrapped", 2}, {"kVariable", 0},
                                               {"kRow", 2},      {"kEvent", kUnread}, {"0x55000007", 0}};
  // Comparing whole maps also catches tokens that should not be there: kCompared is only tested in
  // an if and never sent, so it must be absent.
  EXPECT_EQ(args, expected);
}

// The rule behind every count above. Plain placeholders are counted one by one, so "%-10lu%lld%x"
// takes 3, and "%%" is a percent sign that takes none. Numbered ones count by their highest
// number: "^3%d only" takes 3 although it shows one. In "%s and ^1%s" both stand for the first
// argument, so the answer is 1.
TEST(MessageCatalogueUses, ArgumentsTakenCountsPlaceholders) {
  const struct {
    const char* text;
    size_t args;
  } cases[] = {
      {"No placeholder.", 0},     {"100%% done", 0},          {"[%s] of [%d]", 2},
      {"^2%s before ^1%s", 2},    {"%-10lu%lld%x", 3},
      {"^3%d only", 3},           {"%s and ^1%s", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(mm::log::argumentsTaken(c.text), c.args) << c.text;
}

}  // namespace
