// ErrorTrans: error codes to message ids through the catalogue lookup.
#include "platform/log/ErrorTrans.h"

#include "platform/log/EvGetLocText.h"
#include "platform/log/LocTextList.h"

// Maps an error code to a catalogue id by placing it in the 24 bits below the message base, so
// code 5 becomes 0x3E000005 if the catalogue has that text. getErrorString builds on this id and
// writes an empty string for 0.
int ErrorTrans::getEvEventErrorCodeID(int code) {
  if (code <= 0 || code > 0xFFFFFF) return 0;
  const unsigned long id = kErrorMessageBase | static_cast<unsigned long>(code);
  return mm::log::findLocText(id, 0) ? static_cast<int>(id) : 0;
}

char* ErrorTrans::getErrorString(int code, char* text, int size, int locale) {
  if (text == nullptr || size <= 0) return text;
  const int id = getEvEventErrorCodeID(code);
  const std::string message =
      id == 0 ? "" : mm::log::locText(static_cast<unsigned long>(id), static_cast<unsigned long>(locale), {});
  mm::log::copyTextCut(message, text, static_cast<unsigned long>(size));
  return text;
}
