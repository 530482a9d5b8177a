// Look-ups of English texts in the generated catalogue tables.
#include "platform/log/catalogue/MessageCatalogue.h"

namespace mm::text {

const char* errorCatalogueText(long long code) {
  if (code < 1 || code > static_cast<long long>(kErrorCatalogueLast)) return nullptr;
  return MmEvErrorsEnglish_MsgList[code].text;
}

const char* stringCatalogueText(long long n) {
  if (n < 1 || n > static_cast<long long>(kStringCatalogueLast)) return nullptr;
  return MmStringsEnglish_MsgList[n].text;
}

const char* catalogueText(unsigned long id) {
  // Only the low 32 bits form a message id; a wider value is no id of ours.
  if (id > 0xffffffffUL || (id & 0xff000000UL) != kStringMessageIdBase) return nullptr;
  return stringCatalogueText(static_cast<long long>(id & 0x00ffffffUL));
}

}  // namespace mm::text
