// DBAnsiToUnicode: UTF-8 stays as it is.
#include "platform/text/DBAnsiToUnicode.h"

int DBAnsiToUnicode(std::string_view text, std::string& out) {
  out.assign(text);
  return 1;
}
