// MMS2BaseError: the last error of an MM*DB data-access object: a media
// manager error code, the database result code (100 when no row matched)
// and its text.
//
// Thread-safety: belongs to the object's thread.
#pragma once

#include <string>

#include "platform/log/EvGetLocText.h"

// A mount path offline reason code (MMMountPath.OfflineReason).
enum MountPathOfflineReason : int {};

class MMS2BaseError {
 public:
  MMS2BaseError() = default;
  virtual ~MMS2BaseError() = default;

  int getErrorCode() const { return m_errorCode; }
  int getDBError() const { return m_dbError; }
  const char* getErrorText() const { return m_errorText.c_str(); }
  // Copies the last error's text into BUFFER (at most SIZE bytes, NUL
  // included, cut at a UTF-8 boundary) and returns BUFFER.
  // REQUIRES: BUFFER holds SIZE bytes (a null BUFFER or SIZE 0 gets nothing).
  char* getLastError(char* buffer, int size) const {
    if (buffer != nullptr && size > 0) mm::log::copyTextCut(m_errorText, buffer, static_cast<unsigned long>(size));
    return buffer;
  }
  // The text of media manager error CODE into TEXT (at most SIZE bytes, as
  // getLastError): the catalogue's text of message 0x3E000000 | CODE in
  // LOCALE, else the last error's text kept here, else "".  Returns TEXT.
  char* getErrorStringForCode(int code, char* text, int size, int locale) const;
  // The display text of a mount path offline reason in LOCALE into TEXT
  // ("" for 0 and unknown reasons); MESSAGEID gets its message id (0 when
  // none).  Returns 0.
  static int GetMountPathOfflineString(MountPathOfflineReason reason, std::string& text, int& messageId, int locale);

 protected:
  // Records the result of a call; 0 clears the error.  Returns DBERROR.
  int setDBError(int dbError, const std::string& text = "", int errorCode = 0) {
    m_dbError = dbError;
    m_errorCode = errorCode;
    m_errorText = text;
    return dbError;
  }

 private:
  int m_errorCode = 0;
  int m_dbError = 0;
  std::string m_errorText;
};
