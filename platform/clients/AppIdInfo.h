// AppIdInfo: the description of an application id handed to
// ApplicationId::setAppIdInfo (176 bytes).
//
// A layout contract with that service: fields, order and widths are fixed.
// The fields are named by kind and position; their meaning is the service's
// (the file-system agent creation sets Big4 to 2, Big5 to the media agent's
// client id, Big6 to the application type, Big7 to 1, Text2 to
// "defaultBackupSet" and Text3 to "default").  A new record is all 0 and empty.
// Ownership: texts are owned strings.  Thread-safety: a record belongs to the
// thread that built it.
#pragma once

#include <string>

static_assert(sizeof(std::string) == 32, "the records' texts are 32-byte strings");

struct AppIdInfo {
  long long Big1 = 0;
  long long Big2 = 0;
  long long Big3 = 0;
  long long Big4 = 0;
  long long Big5 = 0;
  long long Big6 = 0;
  long long Big7 = 0;
  long long Big8 = 0;
  long long Big9 = 0;
  std::string Text1;
  std::string Text2;
  std::string Text3;
  int Int13 = 0;
};
