// Client properties from the ClientProperty table.
#include "platform/clients/ClientProperties.h"

#include "platform/clients/PropertyTable.h"

int ClientProperties::getVersionInfo(std::string& version, void* /*context*/) {
  return mm::clients::readProperty(mm::clients::PropertyOwner::Client, clientId_, "VersionInfo",
                                   version)
             ? 0
             : -1;
}
