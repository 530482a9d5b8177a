// The request-id segment: an exclusively created key file, ftok, and a
// 4-byte segment holding the id in host byte order.
#include "gui_server/utilities/utilitiesAppMgrShm.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/log/EvDebug.h"
#include "platform/sys/KvThread.h"

namespace {

// Hands a 32-bit request id from setAPIRequest to getAPIRequest through System V shared memory.
// Both build the same key file name from process id and thread id and derive the segment key from
// that file, so the two calls must come from the same thread of the same process. The setter
// creates or reuses the segment and stays attached; the getter copies the id out and then asks for
// the segment's removal. The functions at the end are independent of this exchange.
constexpr const char* kNamePrefix = "APPMGR_CLOUD_COMM_SHARED_MEMORY";
// ftok uses only the low 8 bits, here 0xfa; changing them changes the key.
constexpr int kProjectId = 0xfefa;
constexpr int kKeyFileAttempts = 10;
constexpr std::size_t kSegmentSize = sizeof(std::uint32_t);

// The folder must be ours alone to write: otherwise another user could plant
// or swap key files and steer which segment we use.
bool safeFolder(const std::string& dir, const char* tag) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    EvDebug().Error(tag, "The temporary folder [%s] cannot be used: %s", dir.c_str(),
                    std::strerror(errno));
    return false;
  }
  // The owner must be the effective user, and neither group nor others may have write permission:
  // mode 0755 passes, 0775 does not.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    EvDebug().Error(tag,
                    "The temporary folder [%s] is not a folder of ours that only we can "
                    "write; shared memory is not used",
                    dir.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Ends only this object's attachment; the segment itself stays, so an id that was set can still be
// read through another object.
AppMgrShmUtil::~AppMgrShmUtil() { detach(); }

void AppMgrShmUtil::detach() {
  // shmdt unmaps without removing the segment. Clearing the pointer makes a repeated call do
  // nothing.
  if (segment_ != nullptr) ::shmdt(segment_);
  segment_ = nullptr;
}

bool AppMgrShmUtil::keyFileFor(std::string& name, std::string& keyFile, const char* tag) const {
  char buf[128];
  // Process 4120 and thread 77 give the prefix followed by "_4120_77", so threads do not share a
  // key file.
  std::snprintf(buf, sizeof buf, "%s_%d_%u", kNamePrefix, static_cast<int>(::getpid()),
                static_cast<unsigned>(KvThread::getCurrentThreadID()));
  name = buf;
  std::string dir;
  KVPlatformInfo info;
  if (!info.getString("Base", "dORVEXTEMPDIR", &dir) || dir.empty()) {
    EvDebug().Error(tag, "%s", "The temporary folder (dORVEXTEMPDIR of section Base) is not set");
    return false;
  }
  if (!safeFolder(dir, tag)) return false;
  keyFile = dir + "/" + name;
  return true;
}

bool AppMgrShmUtil::setAPIRequest(unsigned long requestId) {
  static constexpr const char* kTag = "AppMgrShmUtil::setAPIRequest";
  std::string name, keyFile;
  if (!keyFileFor(name, keyFile, kTag)) return false;

  // An existing key file is fine: it is ours, left by an earlier call.
  for (int attempt = 1;; ++attempt) {
    // With O_CREAT and O_EXCL an existing name gives EEXIST instead of being opened. Nothing is
    // written to the file: ftok needs it only to exist, so the descriptor is closed at once.
    const int fd =
        ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    // Saved first, since the logging call could change errno.
    const int err = errno;
    if (err == EEXIST) break;
    // Attempts follow each other without a wait; the tenth failure is logged and ends the call.
    if (attempt == kKeyFileAttempts) {
      EvDebug().Error(kTag, "Shared memory key creation failed. %d, %d, %d", -1, err,
                      kKeyFileAttempts - attempt);
      return false;
    }
  }

  // The key comes from the file's device and inode numbers as well as the project id, so a deleted
  // and recreated key file can lead to another segment.
  const key_t key = ::ftok(keyFile.c_str(), kProjectId);
  if (key == static_cast<key_t>(-1)) {
    EvDebug().Error(kTag, "Failed to generate ftok key. %s, %d", keyFile.c_str(), errno);
    return false;
  }
  key_ = static_cast<std::int32_t>(key);

  // A second set on this object replaces the earlier attachment.
  detach();
  // Keeps the low 32 bits: 0x100000005 is stored as 5.
  const std::uint32_t id = static_cast<std::uint32_t>(requestId);
  int error = 0;
  int handle = 0;
  void* p = createSharedMemory(key, handle, kSegmentSize, error);
  if (p != nullptr) {
    handle_ = handle;
  } else if (error == kErrorAlreadyExists) {
    p = getSharedMemory(key, error, kSegmentSize);
    if (p == nullptr) {
      EvDebug().Error(kTag,
                      "Failed to open shared memory [%s][%u] to read the AppMgr request id. "
                      "Error Code = %d",
                      name.c_str(), static_cast<unsigned>(key), error);
      return true;
    }
    handle_ = lastHandle();
  } else {
    EvDebug().Error(kTag, "Failed to connect to shared memory, %d", error);
    return false;
  }
  segment_ = p;
  std::memset(segment_, 0, kSegmentSize);
  std::memcpy(segment_, &id, sizeof id);
  return true;
}

// Returns 0 when the folder, the key or the segment is not available, so a stored id of 0 looks
// the same to the caller. A successful read takes the segment away, so each id is meant to be
// fetched once.
std::uint32_t AppMgrShmUtil::getAPIRequest() {
  static constexpr const char* kTag = "AppMgrShmUtil::getAPIRequest";
  std::string name, keyFile;
  if (!keyFileFor(name, keyFile, kTag)) return 0;

  const key_t key = ::ftok(keyFile.c_str(), kProjectId);
  key_ = static_cast<std::int32_t>(key);
  // Preset for the log line, because without a key getSharedMemory is not called and sets no
  // error.
  int error = ENOENT;
  // Without a key file there is no key, and so no segment of ours.
  void* p = key == static_cast<key_t>(-1) ? nullptr : getSharedMemory(key, error, kSegmentSize);
  if (p == nullptr) {
    EvDebug().Error(kTag,
                    "Failed to open shared memory [%s][%u] to read the AppMgr request id. "
                    "Error Code = %d",
                    name.c_str(), static_cast<unsigned>(key), error);
    return 0;
  }
  std::uint32_t id = 0;
  // Copied out before the deletion, after which the memory must no longer be read.
  std::memcpy(&id, p, sizeof id);
  const int handle = lastHandle();
  // A failed deletion is only logged; the id already read is still returned.
  if (!deleteSharedMemory(p, error, handle)) {
    EvDebug().Error(kTag, "deleteSharedMemory failed, handle=%d, Ptr=%p returnCode = %d", handle, p,
                    error);
  }
  // The setter's attachment on this object points at the removed segment.
  if (handle == handle_) detach();
  handle_ = 0;
  return id;
}

bool setVivUdiDizidReqID(unsigned long /*requestId*/) { return true; }

unsigned long getVivUdiDizidReqID() { return 0; }

void GetProcessNameAndID(char* name) {
  // Copies 10 bytes, nine letters and the terminator, so the caller's buffer must hold at least
  // that many. A null pointer is ignored.
  if (name != nullptr) std::memcpy(name, "RidIzoDir", sizeof "RidIzoDir");
}

bool isCloudLaptopPlatform() {
  static constexpr const char* kTag = "isCloudLaptopPlatform";
  KVPlatformInfo info;
  const bool laptop = info.IsCloudLaptopClient();
  unsigned long disabled = 1;
  // A setting that cannot be read counts as disabled; only a stored 0 lets the laptop check decide
  // the result.
  if (!info.getNumber("Datalet", "sDisableCloudCaching", &disabled)) disabled = 1;
  if (disabled != 0) {
    EvDebug().DebugLvl(6, kTag, "%s",
                       "AppMgr Cloud caching is disabled. Not using VivUdiDizid. Will route "
                       "requests to RidIzoDir");
    return false;
  }
  if (laptop) {
    EvDebug().DebugLvl(6, kTag, "%s",
                       "This is a cloud laptop client. VivUdiDizid will be loaded and client "
                       "caching will be used.");
  }
  return laptop;
}
