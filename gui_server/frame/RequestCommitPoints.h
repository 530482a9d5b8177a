// The named commit points of the handlers: the one list of the places where
// a request keeps what it did so far whatever happens to it later
// (mm::request::commitPoint, RequestCommitPoint.h), each by its name: the
// source file (below gui_server/), the function that names it and the
// reason it gives.  A function that keeps its work for several reasons (a
// drive operation's keepDone, given its reason by each operation) has a row
// per reason, and a commit point added inside a listed function with a
// reason of its own is not the listed one.  gui_server/README.md shows the
// same places (file and function) with what stays at each; a test holds the
// two to each other, and the request oracles hold every commit a request
// makes (platform/db/FaultHook.h) to this list: one that is neither an
// outside call's nor listed here moves what a failure leaves, and fails them.
//
// A handler that adds a commit point adds its row here and to the README's
// table, in the same change.
//
// Thread-safety: constant data.
#pragma once

#include <array>
#include <string_view>

namespace mm::request {

struct ListedCommitPoint {
  std::string_view file;      // below gui_server/
  std::string_view function;  // qualified as far as its class
  std::string_view reason;    // the reason it gives, as the code writes it
};

inline constexpr std::array<ListedCommitPoint, 28> kCommitPoints{{
    {"frame/RequestSchedule.cpp", "RequestSchedule::commitHeld", "a stored schedule stays"},
    {"frame/RequestPutBacks.cpp", "PutBackLedger::keep", "a put-back made stays with its record"},
    {"frame/RequestPutBacks.cpp", "PutBackLedger::keep", "a record of a change that stands is kept"},
    {"mediaagents/EvMediaMgr_MediaAgentControl_indexcache.cpp", "Request::overwriteIndexCacheLocation",
     "the index cache profile set stays with its record"},
    {"drives/EvMediaMgr_DriveControl.cpp", "Request::keepDone", "a counter reset with its record stays"},
    {"drives/EvMediaMgr_DriveControl.cpp", "Request::keepDone", "a drive marked fixed with its record stays"},
    {"drives/EvMediaMgr_DriveControl.cpp", "Request::keepDone", "a cleaning done keeps its record and event"},
    {"drives/EvMediaMgr_DriveControl.cpp", "Request::keepDone", "a SCSI-2 release done keeps its record"},
    {"libraries/EvMediaMgr_LibraryControl_properties.cpp", "Request::keepSettingsDone",
     "the settings of a property change done before a failing one stay, with their record and alert"},
    {"libraries/EvMediaMgr_ScheduledLibraryOps.cpp", "ScheduledOperations::operation",
     "each library operation task stored stays"},
    {"libraries/EvMediaMgr_LibraryResourceViews_control.cpp", "cancelExports",
     "a command the engine took stays with its record"},
    {"libraries/EvMediaMgr_ShelfLibraries_control.cpp", "ShelfControl::run", "an operation that succeeded stays"},
    {"libraries/EvMediaMgr_ShelfLibraries_control.cpp", "ShelfControl::createMedia",
     "media created from fewer barcodes than given stay"},
    {"media/EvMediaMgr_MediaControl.cpp", "Request::runStoredTask", "the job service runs only a stored task"},
    {"media/EvMediaMgr_MediaControl_status.cpp", "Request::preventReuseOrRecycle",
     "the media done keep their change and record"},
    {"media/EvMediaMgr_MediaGroups_spareControl.cpp", "SpareGroupControl::keepOperation",
     "an operation that succeeded keeps its effect and records"},
    {"media/EvMediaMgr_MediaGroups_properties.cpp", "SpareGroupControl::keepStepsDone",
     "the steps of a property change done before a failing one stay"},
    {"media/EvMediaMgr_MediaGroups_unidentified.cpp", "keepDone",
     "an operation that succeeded keeps its effect and record"},
    {"movement/EvMediaMgr_MediaMovementControl.cpp", "PolicyControl::keepOperation",
     "an operation that succeeded keeps its effects"},
    {"movement/EvMediaMgr_MediaMovementControl.cpp", "PolicyControl::startTask", "a task added stays"},
    {"movement/EvMediaMgr_MediaMovementControl.cpp", "keepDone", "an operation done keeps its effects and records"},
    {"movement/EvMediaMgr_MediaMovementXML_create.cpp", "PolicyCreation::addLocation",
     "an export location created stays with its record"},
    {"movement/EvMediaMgr_MediaMovementViews_commands.cpp", "MovementCommand::keepCommanded",
     "a command the engine took stays with its record"},
    {"server/EvMediaMgr_MMParameters_set.cpp", "ParameterChanges::keepApplied", "each parameter element applied stays"},
    {"storage/EvMediaMgr_MoveChecks_configMove.cpp", "MoveMark::set",
     "the partition's being-moved mark is seen by other requests during the move"},
    {"storage/EvMediaMgr_MoveChecks_configMove.cpp", "MoveMark::clearWithMove",
     "a configuration-only move is kept whole with its being-moved mark cleared"},
    {"dedup/EvMediaMgr_DedupStoreOps_move.cpp", "handOver",
     "a copy worker puts its partition back on a connection of its own"},
    {"dedup/EvMediaMgr_DedupConfig_complete.cpp", "finishAdd",
     "an add that committed part of its work keeps the rest whole"},
}};

// True when FUNCTION, a signature as the compiler names it
// (std::source_location::function_name: "bool ns::Class::name(args)", a
// lambda's with its enclosing function's), is that of NAME: NAME followed by
// its argument list, after a space, a scope or nothing.
constexpr bool namesFunction(std::string_view function, std::string_view name) {
  for (size_t at = function.find(name); at != std::string_view::npos; at = function.find(name, at + 1)) {
    const size_t end = at + name.size();
    const bool startsWord = at == 0 || function[at - 1] == ' ' || function[at - 1] == ':';
    if (startsWord && end < function.size() && function[end] == '(') return true;
  }
  return false;
}

// The listed commit point that FILE (a source path as the compiler names
// it), FUNCTION and REASON name, or null.
constexpr const ListedCommitPoint* listedCommitPoint(std::string_view file, std::string_view function,
                                                     std::string_view reason) {
  for (const ListedCommitPoint& point : kCommitPoints) {
    const bool inFile = file.size() > point.file.size() && file.ends_with(point.file) &&
                        file.substr(0, file.size() - point.file.size()).ends_with("gui_server/");
    if (inFile && reason == point.reason && namesFunction(function, point.function)) return &point;
  }
  return nullptr;
}

}  // namespace mm::request
