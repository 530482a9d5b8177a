// What a newly built shared record holds, and the one owned text of the
// records that have one: freed by the destructor, and nothing to free when
// it is null (the sanitizer build catches a leak or a second free).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/mm/MMContainerInfo.h"
#include "platform/mm/MMSRequest.h"
#include "platform/mmdb/IdxCacheRow.h"
#include "platform/mmdb/MMDiskHWInfoRow.h"
#include "platform/mmdb/MMHostRows.h"

namespace {

char* ownedText(const char* value) {
  char* text = new char[std::strlen(value) + 1];
  std::strcpy(text, value);
  return text;
}

TEST(SharedRecords, NewIndexCacheHasIdZeroAndEmptyDescription) {
  const IdxCache_t cache;
  EXPECT_EQ(cache.IdxCacheId, 0);
  EXPECT_EQ(cache.IdxCacheType, 0);
  EXPECT_EQ(cache.CatalogServerClientId, 0);
  EXPECT_STREQ(cache.Description, "");
}

TEST(SharedRecords, NewPruningRequestAsksForNothing) {
  const MMStartStopOnGoingPruningReq request;
  EXPECT_EQ(request.operation, 0);
  EXPECT_EQ(request.requestLevel, 0);
  EXPECT_EQ(request.hdr.Big2, 0);
  EXPECT_EQ(request.Big12, 0);
}

TEST(SharedRecords, NewContainerHasAnAllZeroName) {
  const MMContainerInfo container;
  EXPECT_EQ(std::string(container.containerName, sizeof container.containerName),
            std::string(sizeof container.containerName, '\0'));
  EXPECT_EQ(std::string(container.trackingId, sizeof container.trackingId), std::string(sizeof container.trackingId, '\0'));
}

TEST(SharedRecords, OwnedTextsStartNullAndAreFreedWithTheRecord) {
  {
    MMHost_t host;
    MMGetMediaAgentInfo_t info;
    MMDiskHWInfo_t disk;
    EXPECT_EQ(host.Text14, nullptr);
    EXPECT_EQ(info.Description, nullptr);
    EXPECT_EQ(disk.Text16, nullptr);
    EXPECT_STREQ(info.HostName, "");
    EXPECT_EQ(disk.StateFlags, 0);
  }
  MMHost_t host;
  host.Text14 = ownedText("host");
  MMGetMediaAgentInfo_t info;
  info.Description = ownedText("media agent");
  MMDiskHWInfo_t* disks = new MMDiskHWInfo_t[2];
  disks[1].Text16 = ownedText("disk");
  delete[] disks;
}

}  // namespace
