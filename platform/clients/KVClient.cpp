// Client kinds from the ClientProperty table.
#include "platform/clients/KVClient.h"

#include "platform/clients/PropertyTable.h"

namespace {

int readFlag(int clientId, const char* name, bool& flag) {
  long long n = 0;
  if (!mm::clients::readNumberProperty(mm::clients::PropertyOwner::Client, clientId, name, n)) {
    return -1;
  }
  flag = n != 0;
  return 0;
}

}  // namespace

int KVClient::isNASClient(bool& flag, void* /*context*/) {
  return readFlag(clientId_, "IsNASClient", flag);
}

int KVClient::isNonNDMPClient(bool& flag, void* /*context*/) {
  return readFlag(clientId_, "IsNonNDMPClient", flag);
}
