// The shared texts of the storage pool views: the status of a pool from its
// controller counts and reasons, the offline reason, the numbers of a
// delimited list, and the size units with their conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/SizeUnits.h"

namespace {

// The count in brackets is total minus online, and the last input picks the noun: MediaAgents for
// 1 and 2, nodes for 3, mount paths for 4. With nothing online the text is Offline, followed by
// the reason in brackets if it has a text. An online count of -1 is below the total but not zero,
// so it gives 4 - (-1) = 5 offline.
TEST(StoragePoolStatus, TextsByCountsKindsAndReasons) {
  struct Case {
    int online, total, library, mountPath, mediaAgent, kind;
    const char* status;
  };
  const Case cases[] = {
      {4, 4, 0, 0, 0, 3, "Online"},
      {3, 4, 0, 0, 0, 1, "Online (1 of 4 MediaAgents are offline)"},
      {3, 4, 0, 0, 0, 2, "Online (1 of 4 MediaAgents are offline)"},
      {3, 4, 0, 0, 0, 3, "Online (1 of 4 nodes are offline)"},
      {3, 4, 0, 0, 0, 4, "Online (1 of 4 mount paths are offline)"},
      {5, 4, 0, 0, 0, 3, "Online"},   // no negative count
      {-1, 4, 0, 0, 0, 3, "Online (5 of 4 nodes are offline)"},  // a signed comparison
      {0, 4, 0, 0, 0, 3, "Offline"},
      {0, 4, -1, -2, -3, 3, "Offline"},
      {0, 4, 2, 7, 0, 3, "Offline"},   // library reason 2 decides; it has no text
      {0, 4, 1, 7, 0, 3, "Offline (Device status marked broken)"},
      {0, 4, 0, 7, 1, 3, "Offline (Mount path offline NFS local lock set)"},
      {0, 4, 0, 0, 1, 3, "Offline (Host status connect fail)"},
      {0, 4, 0, 0, 3, 3, "Offline"},   // the text of 0x230006AE but for case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.online) + " of " + std::to_string(c.total) + " kind " + std::to_string(c.kind));
    // The old content shows that the call replaces the text and does not append to it.
    std::string status = "left over";
    EvMediaMgr::GetStoragePoolStatus(c.online, c.total, c.library, c.mountPath, c.mediaAgent, 0, status, c.kind);
    EXPECT_EQ(status, c.status);
  }
}

// Reasons are tried in the order library, mount path, media agent, and zero or negative ones are
// passed over. The first positive one decides even without a text: 99 gives an empty reason
// although mount path reason 2 has one.
TEST(StoragePoolStatus, OfflineReasonFirstPositiveDecides) {
  struct Case {
    int library, mountPath, mediaAgent;
    const char* reason;
  };
  const Case cases[] = {
      {0, 0, 0, ""}, {1, 2, 3, "Device status marked broken"}, {0, 2, 3, "Mount path disabled"},
      {-5, 0, 3, "Host status marked disabled"}, {99, 2, 0, ""},
  };
  for (const Case& c : cases) {
    std::string reason = "left over";
    EvMediaMgr::GetOfflineReason(c.library, c.mountPath, c.mediaAgent, 0, reason);
    EXPECT_EQ(reason, c.reason) << c.library << " " << c.mountPath << " " << c.mediaAgent;
  }
}

// Empty text gives no numbers, but an empty piece between or after commas counts as 0, so "1,2,"
// gives three. A piece is read up to its first non-digit, and one without a leading number gives
// 0. The 99 must be gone in each case.
TEST(StoragePoolStatus, SplitNumbers) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"", {}}, {"7", {7}}, {"1,,2", {1, 0, 2}}, {"1,2,", {1, 2, 0}}, {"x,4", {0, 4}}, {" -3,+5x", {-3, 5}},
  };
  for (const Case& c : cases) {
    std::vector<int> numbers = {99};
    EvMediaMgr::SplitNumbersInString(c.text, ",", numbers);
    EXPECT_EQ(numbers, c.numbers) << c.text;
  }
}

TEST(StoragePoolStatus, SizeUnitsAndConversions) {
  EXPECT_EQ(PB, 1125899906842624LL);
  EXPECT_EQ((std::vector<int64_t>{KB, MB, GB, TB}),
            (std::vector<int64_t>{1024, 1048576, 1073741824, 1099511627776LL}));
  struct Bytes {
    const char* text;
    long long bytes;
  };
  // Units are case-sensitive, so "1 gb" is one byte, and in "1 MB TB" the larger unit wins.
  // Fractions of a byte are cut off: 3.9 gives 3.
  const Bytes texts[] = {
      {"1.5 GB", 1610612736LL}, {"2KB", 2048}, {"0.5 PB", 562949953421312LL}, {"10", 10}, {"3.9", 3},
      {"GB", 0}, {"1 gb", 1}, {"1 MB TB", 1099511627776LL},
  };
  for (const Bytes& t : texts) EXPECT_EQ(EvMediaMgr::GetDataSizeBytes(t.text), t.bytes) << t.text;
  struct Text {
    double bytes;
    const char* text;
  };
  // The next unit starts above 1024, not at it: 1024 stays in Bytes, while 1025 becomes 1.00 KB.
  const Text sizes[] = {
      {1024, "1024.00 Bytes"}, {1025, "1.00 KB"}, {1073741824.0, "1024.00 MB"}, {0, "0.00 Bytes"},
      {1610612736.0, "1.50 GB"}, {2.0 * 1125899906842624.0, "2.00 PB"},
  };
  for (const Text& s : sizes) EXPECT_EQ(EvMediaMgr::GetDataSizeString(s.bytes), s.text) << s.bytes;
}

}  // namespace
