// The request id passed through shared memory: same-thread round trip,
// overwrite, other threads, and the refusals that keep the segment private.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "gui_server/utilities/utilitiesAppMgrShm.h"
#include "platform/log/LogSink.h"
#include "platform/sys/KvThread.h"
#include "support/TestDb.h"

namespace {

// Passes a request id through a System V shared memory segment whose key comes from a file in a
// temp folder. The fixture creates that folder with mode 0700 and names it in the Registry table
// before each test. Tests then set and get ids through AppMgrShmUtil, and some rebuild the key
// with ftok to inspect or plant a segment directly.
class AppMgrShmTest : public mm::test::DbTest {
 protected:
  void SetUp() override {
    tempDir_ = std::filesystem::path(db.path()).parent_path().string() + "/temp";
    ASSERT_EQ(::mkdir(tempDir_.c_str(), 0700), 0);
    db.insert("Registry", {{"Section", std::string("Base")},
                           {"Name", std::string("dORVEXTEMPDIR")},
                           {"Value", tempDir_}});
  }
  // The path depends on the calling thread, so call this on the thread that set the id.
  std::string keyFile() const {
    return tempDir_ + "/APPMGR_CLOUD_COMM_SHARED_MEMORY_" + std::to_string(::getpid()) + "_" +
           std::to_string(KvThread::getCurrentThreadID());
  }
  std::string tempDir_;
};

TEST_F(AppMgrShmTest, SameThreadRoundTripAndOverwrite) {
  {
    AppMgrShmUtil setter;
    ASSERT_TRUE(setter.setAPIRequest(0x1234567890UL));  // low 32 bits are kept
    AppMgrShmUtil getter;
    EXPECT_EQ(getter.getAPIRequest(), 0x34567890u);
    EXPECT_EQ(getter.getAPIRequest(), 0u);  // the getter removed the segment
  }
  {
    AppMgrShmUtil util;
    ASSERT_TRUE(util.setAPIRequest(11));
    ASSERT_TRUE(util.setAPIRequest(22));
    EXPECT_EQ(util.getAPIRequest(), 22u);
  }
  struct stat st {};
  ASSERT_EQ(::stat(keyFile().c_str(), &st), 0);  // key files stay
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AppMgrShmTest, SegmentIsPrivate) {
  AppMgrShmUtil util;
  ASSERT_TRUE(util.setAPIRequest(5));
  // ftok needs an existing file, so this must follow setAPIRequest; it uses only the low 8 bits of
  // 0xfefa, which is 0xfa.
  const key_t key = ::ftok(keyFile().c_str(), 0xfefa);
  // Size 0 without IPC_CREAT only looks up a segment and fails if there is none.
  const int id = ::shmget(key, 0, 0);
  ASSERT_GE(id, 0);
  struct shmid_ds ds {};
  ASSERT_EQ(::shmctl(id, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.mode & 0777, 0600u);
  EXPECT_EQ(ds.shm_segsz, 4u);
  EXPECT_EQ(util.getAPIRequest(), 5u);
}

TEST_F(AppMgrShmTest, OtherThreadFindsNothing) {
  AppMgrShmUtil util;
  ASSERT_TRUE(util.setAPIRequest(77));
  // Starts at 99 so that a final 0 proves the thread stored its result.
  std::uint32_t seen = 99;
  std::thread other([&] {
    mm::db::execSql(mm::db::DbFile::Main, "SELECT 1");  // the thread's own connection
    AppMgrShmUtil theirs;
    seen = theirs.getAPIRequest();
  });
  other.join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(util.getAPIRequest(), 77u);
}

TEST_F(AppMgrShmTest, ForeignSegmentIsNotUsed) {
  // A segment under our key with a wider mode is not ours alone.
  AppMgrShmUtil probe;
  // This set and get leave the key file for ftok but no segment, so the IPC_EXCL creation below
  // can succeed.
  ASSERT_TRUE(probe.setAPIRequest(1));
  ASSERT_EQ(probe.getAPIRequest(), 1u);
  const key_t key = ::ftok(keyFile().c_str(), 0xfefa);
  const int planted = ::shmget(key, 4, IPC_CREAT | IPC_EXCL | 0666);
  ASSERT_GE(planted, 0);
  void* p = ::shmat(planted, nullptr, 0);
  ASSERT_NE(p, reinterpret_cast<void*>(-1));
  *static_cast<std::uint32_t*>(p) = 4242;

  mm::log::Capture capture;
  AppMgrShmUtil util;
  EXPECT_TRUE(util.setAPIRequest(9));  // the segment exists: logged, no id stored
  EXPECT_EQ(*static_cast<std::uint32_t*>(p), 4242u);
  EXPECT_EQ(util.getAPIRequest(), 0u);
  // The set and the get together account for the two errors.
  EXPECT_EQ(capture.count(mm::log::Level::Error, "to read the AppMgr request id"), 2);
  ::shmdt(p);
  ::shmctl(planted, IPC_RMID, nullptr);
}

TEST_F(AppMgrShmTest, UnsafeOrMissingFolderIsRefused) {
  mm::log::Capture capture;
  // chmod applies the exact mode, whereas a mode given to mkdir is cut down by the umask.
  ASSERT_EQ(::chmod(tempDir_.c_str(), 0777), 0);
  AppMgrShmUtil util;
  EXPECT_FALSE(util.setAPIRequest(1));
  EXPECT_EQ(util.getAPIRequest(), 0u);
  EXPECT_TRUE(capture.contains("not a folder of ours"));

  db.exec("UPDATE Registry SET Value = :v", {tempDir_ + "/missing"});
  EXPECT_FALSE(util.setAPIRequest(1));
  db.exec("DELETE FROM Registry");
  EXPECT_FALSE(util.setAPIRequest(1));
  EXPECT_TRUE(capture.contains("dORVEXTEMPDIR of section Base"));
}

TEST(AppMgrShmHelpers, FixedAnswers) {
  EXPECT_TRUE(setVivUdiDizidReqID(5));
  EXPECT_EQ(getVivUdiDizidReqID(), 0u);
  char name[16];
  // The nine letters and their terminator fill name[0] to name[9], so the x at name[10] shows that
  // nothing was written past the end.
  std::memset(name, 'x', sizeof name);
  GetProcessNameAndID(name);
  EXPECT_STREQ(name, "RidIzoDir");
  EXPECT_EQ(name[10], 'x');
  AppMgrShmWrapper wrapper;
  EXPECT_EQ(wrapper.requestId, 0u);
}

}  // namespace
