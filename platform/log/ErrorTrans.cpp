// ErrorTrans: error codes to message ids through the catalogue lookup.
#include "platform/log/ErrorTrans.h"

#include "platform/log/LocTextList.h"

int ErrorTrans::getEvEventErrorCodeID(int code) {
  if (code <= 0 || code > 0xFFFFFF) return 0;
  const unsigned long id = kErrorMessageBase | static_cast<unsigned long>(code);
  return mm::log::findLocText(id, 0) ? static_cast<int>(id) : 0;
}
