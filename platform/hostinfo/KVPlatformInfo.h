// KVPlatformInfo: the host's registry values, kept as rows of the main
// file's Registry table (Section, Name, Value; both names compare without
// regard to case), and the central server's host name.
//
// Thread-safety: one object per thread; each call reads the table afresh
// through the thread's connection, so a value written since is seen.
#pragma once

#include <string>

class KVPlatformInfo {
 public:
  KVPlatformInfo() = default;
  KVPlatformInfo(const KVPlatformInfo&) = delete;
  KVPlatformInfo& operator=(const KVPlatformInfo&) = delete;

  // Sets *VALUE to the text of SECTION/KEY; false (VALUE unchanged) when the
  // value does not exist or cannot be read (readFailed tells which).
  // REQUIRES: SECTION, KEY and VALUE are not null.
  bool getString(const char* section, const char* key, std::string* value);

  // Sets *VALUE to the low 32 bits of the number SECTION/KEY; false (VALUE
  // unchanged) when the value does not exist, cannot be read (readFailed
  // tells these two apart) or is not a whole number (logged).
  // REQUIRES: SECTION, KEY and VALUE are not null.
  bool getNumber(const char* section, const char* key, unsigned long* value);

  // True when the last getString, getNumber or getDirectory could not read
  // the table (a database failure, logged by the data layer); false when it
  // found the value or found that there is none.
  bool readFailed() const { return readFailed_; }

  // Copies the folder SECTION/KEY (the installation's base folder is
  // "Base"/"dORVEXHOME") into BUFFER, NUL-terminated: true.  False, BUFFER
  // empty, when the value does not exist, is empty, cannot be read or does
  // not fit in SIZE bytes.  REQUIRES: BUFFER holds SIZE bytes, SIZE > 0.
  bool getDirectory(const char* section, const char* key, char* buffer, int size);

  // True when this host is a cloud laptop client: the number
  // "nCloudLaptopClient" of section "Base" exists and is not 0.
  bool IsCloudLaptopClient();

  // The central server's host name into BUFFER (at most SIZE bytes, NUL
  // included): this library runs on the central server, so it is this
  // host's name.  False, with errno set, when it cannot be read or does not
  // fit.  REQUIRES: BUFFER holds SIZE bytes.
  bool getCentorServerHostName(char* buffer, int size);

  // Focuses the process's platform readers on the installation INSTANCE
  // (KVPI_Focus): false, focus unchanged, for an instance this host does not
  // have.
  bool setFocus(int instance);

 private:
  // Reads SECTION/KEY into VALUE: true when found; false when there is
  // none or the read failed (readFailed_ set).
  bool readValue(const char* section, const char* key, std::string& value);

  bool readFailed_ = false;
};
