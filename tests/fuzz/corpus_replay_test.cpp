// Replays every seed corpus under fuzz/<name>/corpus/ through that target's
// entry function, so CI runs the corpora under any compiler (and under the
// sanitizers with scripts/test --sanitize).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzCorpus, EveryTargetReplaysItsSeedsClean) {
  const std::filesystem::path root = std::filesystem::path(MM_SOURCE_DIR) / "fuzz";
  for (const auto& [name, fn] : mm::fuzz::targets()) {
    const auto corpus = root / name / "corpus";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << "no seed corpus for " << name;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
      if (!entry.is_regular_file()) continue;
      const std::vector<uint8_t> bytes = readFile(entry.path());
      EXPECT_EQ(0, fn(bytes.data(), bytes.size())) << entry.path();
      ++seeds;
    }
    EXPECT_GT(seeds, 0) << "empty seed corpus for " << name;
  }
}

}  // namespace
