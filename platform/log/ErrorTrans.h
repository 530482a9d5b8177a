// ErrorTrans: the message id of a media manager error code.
//
// Error code n has the message id 0x3E000000 | n when a catalogue holds a
// text for that id; any other code has none (0).
//
// Thread-safety: reentrant.
#pragma once

class ErrorTrans {
 public:
  static constexpr unsigned long kErrorMessageBase = 0x3E000000;

  // The message id of CODE, or 0 when the code has no message.
  static int getEvEventErrorCodeID(int code);
  // The text of CODE's message in LOCALE into TEXT (at most SIZE bytes, NUL
  // included, cut at a UTF-8 boundary), "" when the code has no message;
  // returns TEXT.  REQUIRES: TEXT holds SIZE bytes (a null TEXT or SIZE 0
  // gets nothing).
  static char* getErrorString(int code, char* text, int size, int locale);
};
