// How the request oracles name a commit point of a run (platform/db/
// FaultHook.h's CommitPoint): a listed one (gui_server/frame/
// RequestCommitPoints.h) "point Function", with its reason after it,
// "point Function (reason)", where the list holds more than one reason of
// that function; any other named one "unlisted Function (reason)".  The
// names are those of KeptAfterFailure.h's rows and of the two-writer
// oracle's places.
//
// Thread-safety: pure functions.
#pragma once

#include <string>

#include "gui_server/frame/RequestCommitPoints.h"
#include "platform/db/FaultHook.h"

namespace mm::test {

// The name of the listed commit point POINT.
inline std::string commitPointName(const mm::request::ListedCommitPoint& point) {
  int sameFunction = 0;
  for (const mm::request::ListedCommitPoint& other : mm::request::kCommitPoints)
    sameFunction += other.file == point.file && other.function == point.function;
  std::string name = "point " + std::string(point.function);
  if (sameFunction > 1) name += " (" + std::string(point.reason) + ")";
  return name;
}

// The listed commit point POINT (a named one) is, or null.
inline const mm::request::ListedCommitPoint* listedPoint(const mm::db::fault::CommitPoint& point) {
  return mm::request::listedCommitPoint(point.file, point.function, point.reason);
}

// The name of POINT, a named commit point.
inline std::string commitPointName(const mm::db::fault::CommitPoint& point) {
  if (const mm::request::ListedCommitPoint* listed = listedPoint(point)) return commitPointName(*listed);
  return "unlisted " + std::string(point.function) + " (" + point.reason + ")";
}

}  // namespace mm::test
