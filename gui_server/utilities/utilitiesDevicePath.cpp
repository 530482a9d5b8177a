// Device path access flags and the display form of stored user names.
#include "gui_server/utilities/utilitiesDevicePath.h"

bool isDataServer(unsigned int readWriteAccess) { return (readWriteAccess & (0x10u | 0x20u | 0x80u)) != 0; }

void RemoveProxyPasswordFromUserName(std::string& name) {
  const size_t bang = name.rfind("!!");
  if (bang == std::string::npos) return;
  const size_t tail = bang + 2;
  const size_t at = name.find_last_of('@');
  if (at == std::string::npos || at < tail) return;
  const size_t colon = name.find_last_of(':');
  if (colon == std::string::npos || colon < at) return;  // no password in the host part
  // A ':' right after the '@' leaves no host: the whole host part goes.
  name.erase(colon == at + 1 ? at : colon);
}
