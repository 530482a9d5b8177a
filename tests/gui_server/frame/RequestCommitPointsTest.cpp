// The named commit points: the list of gui_server/frame/RequestCommitPoints.h
// is the table of gui_server/README.md, place for place, and a place is
// known by its file and by its function as the compiler names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "gui_server/frame/RequestCommitPoints.h"

namespace {

using Place = std::pair<std::string, std::string>;  // file below gui_server/, function

// The places of the README's commit point table: each row's file and each
// function its second column names.
std::set<Place> readmePlaces() {
  std::ifstream in(std::filesystem::path(MM_SOURCE_DIR) / "gui_server" / "README.md");
  std::stringstream text;
  text << in.rdbuf();
  std::set<Place> places;
  bool inTable = false;
  std::string line;
  static const std::regex name("`([^`]+)`");
  while (std::getline(text, line)) {
    if (line.rfind("| where | function | what stays |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable || line.rfind("|---", 0) == 0) continue;
    if (line.rfind("| ", 0) != 0) break;  // the table ended
    const size_t second = line.find(" | ", 2);
    const size_t third = line.find(" | ", second + 3);
    std::smatch file;
    const std::string where = line.substr(2, second - 2);
    if (!std::regex_search(where, file, name)) continue;
    const std::string functions = line.substr(second + 3, third - second - 3);
    for (auto it = std::sregex_iterator(functions.begin(), functions.end(), name); it != std::sregex_iterator(); ++it)
      places.emplace(file[1], (*it)[1]);
  }
  return places;
}

TEST(RequestCommitPoints, TheListIsTheReadmeTable) {
  std::set<Place> listed;
  for (const auto& point : mm::request::kCommitPoints) listed.emplace(point.file, point.function);
  const std::set<Place> readme = readmePlaces();
  ASSERT_FALSE(readme.empty()) << "the README's commit point table was not found";
  EXPECT_EQ(listed, readme);
  for (const auto& [file, function] : listed)
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MM_SOURCE_DIR) / "gui_server" / file)) << file;
}

// A place is known by its name: its file, its function and its reason, so a
// second commit point inside a listed function is not the listed one.
TEST(RequestCommitPoints, APlaceIsKnownByItsFileFunctionAndReason) {
  const char* file = "/src/gui_server/media/EvMediaMgr_MediaControl.cpp";
  const char* reason = "the job service runs only a stored task";
  struct Case {
    const char* file;
    const char* function;
    const char* reason;
    bool listed;
  };
  const Case cases[] = {
      {file, "Step {anonymous}::Request::runStoredTask(long long int)", reason, true},
      {file, "{anonymous}::Request::runStoredTask(long long int)::<lambda()>", reason, true},  // a lambda inside it
      {"../../gui_server/media/EvMediaMgr_MediaControl.cpp", "Step Request::runStoredTask(long long)", reason, true},
      {file, "Step {anonymous}::Request::runStoredTask(long long int)", "a task stored before its job stays", false},
      {file, "Step {anonymous}::Request::runStoredTask(long long int)", "", false},
      {file, "Step {anonymous}::Request::runStoredTaskAgain(long long int)", reason, false},
      {file, "Step {anonymous}::OtherRequest::runStoredTask(long long int)", reason, false},
      {"/src/gui_server/media/EvMediaMgr_MediaControl_other.cpp", "Step Request::runStoredTask(long long int)", reason,
       false},
      {"/src/other/media/EvMediaMgr_MediaControl.cpp", "Step Request::runStoredTask(long long int)", reason, false},
      {"/src/gui_server/frame/RequestPutBacks.cpp", "int mm::request::{anonymous}::PutBackLedger::keep()",
       "a put-back made stays with its record", true},
      // A put-back an area once committed itself: the frame's ledger keeps it now.
      {"/src/gui_server/dedup/EvMediaMgr_DedupConfig_complete.cpp", "void {anonymous}::undoStoreAdd(AddWork&)",
       "a failed store add removes the store its labels committed", false},
      // One function, several reasons: each is a listed place of its own.
      {"/src/gui_server/drives/EvMediaMgr_DriveControl.cpp", "Step {anonymous}::Request::keepDone(const char*)",
       "a cleaning done keeps its record and event", true},
      {"/src/gui_server/drives/EvMediaMgr_DriveControl.cpp", "Step {anonymous}::Request::keepDone(const char*)",
       "a drive renamed stays", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mm::request::listedCommitPoint(c.file, c.function, c.reason) != nullptr, c.listed)
        << c.file << " " << c.function << " \"" << c.reason << "\"";
}

}  // namespace
