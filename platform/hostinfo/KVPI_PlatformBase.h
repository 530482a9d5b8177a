// KVPI_PlatformBase: facts about the installation on this host.
//
// Thread-safety: every function may be called from any thread.
#pragma once

class KVPI_PlatformBase {
 public:
  // The host setting naming the installation's base folder, where the
  // suite's command-line tools lie, and its value when none is stored.
  static constexpr const char* kBaseHomeSetting = "BaseHomeDirectory";
  static constexpr const char* kDefaultBaseHome = "/opt/mediamanager/Base";

  // Copies the base folder into BUFFER (NUL-terminated) and returns its
  // length; -1, BUFFER empty, when it does not fit in SIZE bytes.
  // REQUIRES: SIZE > 0.
  static int getBaseHomeDirectory(char* buffer, int size);
};
