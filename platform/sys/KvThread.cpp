// Thread ids from the kernel (gettid), which unlike pthread_self are small
// numbers unique across processes.
#include "platform/sys/KvThread.h"

#include <sys/syscall.h>
#include <unistd.h>

unsigned long KvThread::getCurrentThreadID() {
  return static_cast<unsigned long>(::syscall(SYS_gettid));
}
