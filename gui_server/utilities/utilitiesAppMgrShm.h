// AppMgrShmUtil: passes one request id from a setter to a getter on the same
// thread through a 4-byte System V segment, and the small exported helpers
// of the application manager's request routing.
//
// The segment's key comes from ftok on a key file named after the process
// and thread ("APPMGR_CLOUD_COMM_SHARED_MEMORY_<pid>_<tid>") in the
// installation's temporary folder (registry value "dORVEXTEMPDIR" of section
// "Base"), so only the thread that stored an id can read it.  The folder
// must be a directory owned by us that neither group nor others can write;
// key files are created exclusively with mode 0600, segments with mode 0600,
// and an existing segment is used only when it is ours alone
// (KVSharedMemUtil).  Key files stay in the folder.
//
// Thread-safety: one object per thread.  The object keeps the segment the
// setter attached until it is destroyed (the segment itself lives on until
// the getter removes it).
#pragma once

#include <cstdint>
#include <string>

#include "platform/sys/KVSharedMemUtil.h"

class AppMgrShmUtil : public KVSharedMemUtil {
 public:
  AppMgrShmUtil() = default;
  ~AppMgrShmUtil() override;

  // Stores the low 32 bits of REQUESTID for this thread.  False when the key
  // file, the key or the segment cannot be made.  True without a stored id
  // when a segment for the key exists but cannot be opened (logged).
  bool setAPIRequest(unsigned long requestId);

  // The id this thread stored, or 0; removes the segment.
  std::uint32_t getAPIRequest();

 private:
  // Name and key-file path for the calling thread; false (logged) when the
  // temporary folder is unset or not safe to use.
  bool keyFileFor(std::string& name, std::string& keyFile, const char* tag) const;
  void detach();

  void* segment_ = nullptr;
  std::int32_t handle_ = 0;
  std::int32_t key_ = 0;
};

// One request id; 0 after construction.
struct AppMgrShmWrapper {
  std::uint32_t requestId = 0;
};

// Nothing is stored for the alternative router: true.
bool setVivUdiDizidReqID(unsigned long requestId);
// The alternative router has no request id: 0.
unsigned long getVivUdiDizidReqID();

// Writes the process name "RidIzoDir" and its NUL (ten bytes) into NAME.
// REQUIRES: NAME holds at least ten bytes.
void GetProcessNameAndID(char* name);

// True when client caching is to be used on a cloud laptop client: the host
// is one, and the registry number "sDisableCloudCaching" of section
// "Datalet" is 0 (absent counts as 1).
bool isCloudLaptopPlatform();
