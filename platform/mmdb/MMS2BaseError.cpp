// MMS2BaseError: the texts of error codes and mount path offline reasons.
#include "platform/mmdb/MMS2BaseError.h"

#include "platform/log/ErrorTrans.h"
#include "platform/log/ReasonTexts.h"

// Turns codes into display text: an error code goes to the message lookup first and falls back on
// the text this object last recorded, while an offline reason is resolved without any object
// state.
char* MMS2BaseError::getErrorStringForCode(int code, char* text, int size, int locale) const {
  if (text == nullptr || size <= 0) return text;
  ErrorTrans::getErrorString(code, text, size, locale);
  // An empty first byte after the lookup means it gave no text.
  if (text[0] == '\0') mm::log::copyTextCut(m_errorText, text, static_cast<unsigned long>(size));
  return text;
}

int MMS2BaseError::GetMountPathOfflineString(MountPathOfflineReason reason, std::string& text, int& messageId,
                                             int locale) {
  text = mm::log::reasonText(mm::log::ReasonSet::MountPathOffline, reason, locale, messageId);
  return 0;
}
