// System V segments with ownership and mode checks before any attach.
#include "platform/sys/KVSharedMemUtil.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kMode = 0600;

// True when segment ID belongs to us alone and holds at least MINSIZE bytes.
bool trusted(int id, std::size_t minSize) {
  struct shmid_ds ds {};
  if (::shmctl(id, IPC_STAT, &ds) != 0) return false;
  const uid_t me = ::geteuid();
  return ds.shm_perm.uid == me && ds.shm_perm.cuid == me && (ds.shm_perm.mode & 0777) == kMode &&
         ds.shm_segsz >= minSize;
}

void* attach(int id, int& error) {
  void* p = ::shmat(id, nullptr, 0);
  if (p == reinterpret_cast<void*>(-1)) {
    error = errno;
    return nullptr;
  }
  return p;
}

}  // namespace

void* KVSharedMemUtil::createSharedMemory(key_t key, int& handle, std::size_t size, int& error) {
  error = 0;
  const int id = ::shmget(key, size, IPC_CREAT | IPC_EXCL | kMode);
  if (id < 0) {
    error = errno == EEXIST ? kErrorAlreadyExists : errno;
    return nullptr;
  }
  void* p = attach(id, error);
  if (p == nullptr) {
    ::shmctl(id, IPC_RMID, nullptr);  // nobody can use a segment we could not attach
    return nullptr;
  }
  handle = id;
  lastHandle_ = id;
  return p;
}

void* KVSharedMemUtil::getSharedMemory(key_t key, int& error, std::size_t minSize) {
  error = 0;
  const int id = ::shmget(key, 0, 0);
  if (id < 0) {
    error = errno;
    return nullptr;
  }
  if (!trusted(id, minSize)) {
    error = kErrorNotTrusted;
    return nullptr;
  }
  void* p = attach(id, error);
  if (p != nullptr) lastHandle_ = id;
  return p;
}

bool KVSharedMemUtil::deleteSharedMemory(void* pointer, int& error, int handle) {
  error = 0;
  if (pointer != nullptr && ::shmdt(pointer) != 0) error = errno;
  if (::shmctl(handle, IPC_RMID, nullptr) != 0 && error == 0) error = errno;
  if (handle == lastHandle_) lastHandle_ = -1;
  return error == 0;
}
