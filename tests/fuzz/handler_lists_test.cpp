// Every binary handler the host calls and every XML request type code the
// dispatcher knows is fed by a request fuzz target, with at least one seed
// in its corpus (each seed names its handler or code by byte 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_table.h"

namespace {

// The places (byte 0 modulo LISTSIZE) that the seeds of fuzz/TARGET/corpus name.
std::set<size_t> seededPlaces(const std::string& target, size_t listSize) {
  std::set<size_t> places;
  const auto corpus = std::filesystem::path(MM_SOURCE_DIR) / "fuzz" / target / "corpus";
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const int first = in.get();
    if (first != EOF) places.insert(static_cast<uint8_t>(first) % listSize);
  }
  return places;
}

TEST(FuzzHandlerLists, EveryBinaryHandlerIsFedWithSeeds) {
  const std::vector<std::string> fed = mm::fuzz::hostCallHandlers();
  ASSERT_LE(fed.size(), 256u) << "byte 0 of an input names at most 256 handlers";
  const mm::hostcalls::Table& table = mm::hostcalls::processTable();
  for (const std::string& name : table.names()) {
    mm::hostcalls::Entry entry;
    if (!table.find(name, mm::hostcalls::CallKind::Binary, &entry)) continue;
    EXPECT_NE(std::find(fed.begin(), fed.end(), name), fed.end()) << name << " is not in kHandlers of fuzz/host_call";
  }
  const std::set<size_t> seeded = seededPlaces("host_call", fed.size());
  for (size_t i = 0; i < fed.size(); ++i) EXPECT_TRUE(seeded.count(i)) << fed[i] << " has no seed in fuzz/host_call";
}

TEST(FuzzHandlerLists, EveryXmlRequestCodeIsFedWithSeeds) {
  const std::vector<unsigned long long> fed = mm::fuzz::xmlRequestCodes();
  ASSERT_LE(fed.size(), 256u) << "byte 0 of an input names at most 256 codes";
  for (unsigned long long code : mm::xmldispatch::processTable().codes())
    EXPECT_NE(std::find(fed.begin(), fed.end(), code), fed.end())
        << std::hex << "0x" << code << " is not in kCodes of fuzz/xml_request";
  const std::set<size_t> seeded = seededPlaces("xml_request", fed.size());
  for (size_t i = 0; i < fed.size(); ++i)
    EXPECT_TRUE(seeded.count(i)) << std::hex << "0x" << fed[i] << " has no seed in fuzz/xml_request";
}

}  // namespace
