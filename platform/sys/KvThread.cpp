// Thread ids from the kernel (gettid), which unlike pthread_self are small
// numbers unique across processes; detached threads through pthreads, each
// with the requesting user and request link of the thread that started it.
#include "platform/sys/KvThread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <utility>

#include "platform/sys/RequestingUser.h"

unsigned long KvThread::getCurrentThreadID() {
  return static_cast<unsigned long>(::syscall(SYS_gettid));
}

namespace {

struct Start {
  void (*function)(void*);
  void* argument;
  mm::sys::HandedOver handed;  // the requesting user and link of the starting thread
};

void* run(void* start) {
  Start s = std::move(*static_cast<Start*>(start));
  delete static_cast<Start*>(start);
  const mm::sys::HandedOverScope handed(std::move(s.handed));
  s.function(s.argument);
  return nullptr;
}

}  // namespace

int KvThread::createThread(void (*function)(void*), void* argument) {
  std::optional<mm::sys::HandedOver> handed = mm::sys::handOver();
  if (!handed) return ECANCELED;
  Start* start = new (std::nothrow) Start{function, argument, std::move(*handed)};
  if (!start) return ENOMEM;
  pthread_attr_t attributes;
  if (const int code = pthread_attr_init(&attributes)) {
    delete start;
    return code;
  }
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int code = pthread_create(&thread, &attributes, run, start);
  pthread_attr_destroy(&attributes);
  if (code != 0) delete start;
  return code;
}
