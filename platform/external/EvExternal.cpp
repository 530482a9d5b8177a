// EvExternal: opening the console's sealed secrets and preparing passwords
// for storage (the clear text lives only in a buffer wiped before return);
// the console refresh switch and display names.
#include "platform/external/EvExternal.h"

#include <sodium.h>

#include "platform/db/SqlExec.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/net/CBaseSecureSocket.h"
#include "platform/net/MessageInfo.h"
#include "platform/security/KVPassword.h"

namespace {

// Wipes a clear secret when it goes out of scope.
struct WipedText {
  std::string text;
  ~WipedText() {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
  }
};

}  // namespace

EvExternal::EvExternal(int) {}

int EvExternal::decryptAndPrepForStorage(const MessageInfo* context, const char* data, unsigned long length,
                                         int mode, std::string& text, void*, unsigned long* size, char* output) {
  const bool room = output != nullptr && size != nullptr && *size > 0;
  if (room) output[0] = '\0';
  if (mode == kModePassword && !room) {
    text = "no room for the password";
    return 0;
  }
  if (mode != kModePassword && mode != kModeUserName) {
    text = "unknown mode";
    return 0;
  }
  WipedText clear;
  if (length > 0) {
    const CBaseSecureSocket* session = context != nullptr ? context->secureSocket : nullptr;
    if (session == nullptr || !session->open(data, length, clear.text)) {
      text = "the secret was not sealed on this session";
      return 0;
    }
  }
  if (mode == kModeUserName) {
    text = clear.text;
    return 1;
  }
  if (clear.text.empty()) {
    *size = 0;
    return 1;
  }
  if (!KVPassword().encrypt(clear.text, output, size)) {
    text = "the password could not be prepared for storage";
    output[0] = '\0';
    return 0;
  }
  return 1;
}

int EvExternal::isAutoRefreshSet() {
  KVPlatformInfo info;
  unsigned long value = 0;
  return info.getNumber("MediaManager", "nAutoRefreshConsole", &value) && value != 0 ? 1 : 0;
}

int EvExternal::getMountPathName(int mountPathId, std::string& name) {
  name.clear();
  const auto result = mm::db::execSql(mm::db::DbFile::Main,
                                      "SELECT MountPathName FROM MMS2getMountPathNameGUIView WHERE MountPathId = :id",
                                      {static_cast<int64_t>(mountPathId)});
  if (result.code == mm::db::kOk) name = mm::db::asText(result.rows[0][0]);
  return result.code;
}
