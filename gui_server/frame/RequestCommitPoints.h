// The named commit points of the handlers: the one list of the places where
// a request keeps what it did so far whatever happens to it later
// (mm::request::commitPoint, RequestCommitPoint.h), each by the source file
// (below gui_server/) and the function that names it.  gui_server/README.md
// shows the same places with what stays at each; a test holds the two to
// each other, and the request oracles hold every commit a request makes
// (platform/db/FaultHook.h) to this list: one that is neither an outside
// call's nor listed here moves what a failure leaves, and fails them.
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
};

inline constexpr std::array<ListedCommitPoint, 23> kCommitPoints{{
    {"frame/RequestSchedule.cpp", "RequestSchedule::commitHeld"},
    {"frame/RequestPutBacks.cpp", "PutBackLedger::keep"},
    {"drives/EvMediaMgr_DriveControl.cpp", "Request::keepDone"},
    {"libraries/EvMediaMgr_LibraryControl_properties.cpp", "Request::keepSettingsDone"},
    {"libraries/EvMediaMgr_ScheduledLibraryOps.cpp", "ScheduledOperations::operation"},
    {"libraries/EvMediaMgr_LibraryResourceViews_control.cpp", "cancelExports"},
    {"libraries/EvMediaMgr_ShelfLibraries_control.cpp", "ShelfControl::run"},
    {"libraries/EvMediaMgr_ShelfLibraries_control.cpp", "ShelfControl::createMedia"},
    {"media/EvMediaMgr_MediaControl.cpp", "Request::runStoredTask"},
    {"media/EvMediaMgr_MediaControl_status.cpp", "Request::preventReuseOrRecycle"},
    {"media/EvMediaMgr_MediaGroups_spareControl.cpp", "SpareGroupControl::keepOperation"},
    {"media/EvMediaMgr_MediaGroups_properties.cpp", "SpareGroupControl::keepStepsDone"},
    {"media/EvMediaMgr_MediaGroups_unidentified.cpp", "keepDone"},
    {"movement/EvMediaMgr_MediaMovementControl.cpp", "PolicyControl::keepOperation"},
    {"movement/EvMediaMgr_MediaMovementControl.cpp", "PolicyControl::startTask"},
    {"movement/EvMediaMgr_MediaMovementControl.cpp", "keepDone"},
    {"movement/EvMediaMgr_MediaMovementXML_create.cpp", "PolicyCreation::addLocation"},
    {"movement/EvMediaMgr_MediaMovementViews_commands.cpp", "MovementCommand::keepCommanded"},
    {"server/EvMediaMgr_MMParameters_set.cpp", "ParameterChanges::keepApplied"},
    {"storage/EvMediaMgr_MoveChecks_configMove.cpp", "MoveMark::set"},
    {"storage/EvMediaMgr_MoveChecks_configMove.cpp", "MoveMark::clearWithMove"},
    {"dedup/EvMediaMgr_DedupStoreOps_move.cpp", "handOver"},
    {"dedup/EvMediaMgr_DedupConfig_complete.cpp", "finishAdd"},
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
// it) and FUNCTION name, or null.
constexpr const ListedCommitPoint* listedCommitPoint(std::string_view file, std::string_view function) {
  for (const ListedCommitPoint& point : kCommitPoints) {
    const bool inFile = file.size() > point.file.size() && file.ends_with(point.file) &&
                        file.substr(0, file.size() - point.file.size()).ends_with("gui_server/");
    if (inFile && namesFunction(function, point.function)) return &point;
  }
  return nullptr;
}

}  // namespace mm::request
