// EvExternal: the platform's services towards the console and the clients:
// the secrets that the console sends sealed on its session, whether consoles
// want refresh notices, and the names under which consoles show entities.
//
// A secret is opened with the session's key (the context's secure socket)
// and never logged.  Mode 1 (a password) seals the opened password with the
// platform's password encryption (KVPassword) for storage; mode 2 (a user
// name) hands the opened text back.
//
// Thread-safety: an object belongs to one thread; it keeps no state.  The
// reads run on the calling thread's connection (inside its open transaction
// when there is one).
#pragma once

#include <string>

struct MessageInfo;

class EvExternal {
 public:
  static constexpr int kModePassword = 1;
  static constexpr int kModeUserName = 2;

  // The argument is accepted as callers pass it (0) and selects nothing.
  explicit EvExternal(int);

  // Opens the LENGTH bytes of DATA, a secret sealed on CONTEXT's session.
  //   mode 1: OUTPUT (*SIZE bytes on entry) receives the password sealed
  //           for storage, NUL-terminated, and *SIZE its length; an empty
  //           element gives an empty password.
  //   mode 2: TEXT receives the opened text.
  // OUTPUT, when given with room, is emptied first in every mode.
  // Returns 1 on success; 0 when the secret cannot be opened (no session,
  // another key, changed bytes), the result does not fit, or MODE is
  // another: TEXT then says why.
  // The fifth argument is accepted as callers pass it (null).
  int decryptAndPrepForStorage(const MessageInfo* context, const char* data, unsigned long length, int mode,
                               std::string& text, void*, unsigned long* size, char* output);

  // Non-zero when consoles are to be sent refresh notices after a change:
  // the registry number "MediaManager"/"nAutoRefreshConsole" (KVPlatformInfo);
  // 0 when it is missing or not a number.
  int isAutoRefreshSet();

  // The name under which consoles show the mount path MOUNTPATHID
  // (MMS2getMountPathNameGUIView) into NAME.  Returns 0; 100 when there is
  // no such mount path; another code on a database error (logged by the read).  NAME is
  // emptied first.
  int getMountPathName(int mountPathId, std::string& name);
};
