// Reading one named property of a client or an application instance from
// its property table.  Internal to platform/clients.
#pragma once

#include <string>

namespace mm::clients {

enum class PropertyOwner { Client, Instance };

// Sets VALUE to property NAME of OWNER ID; false when there is none.
bool readProperty(PropertyOwner owner, int id, const char* name, std::string& value);

// Sets VALUE to the whole number held by property NAME; false when there is
// none or it is not a number (logged).
bool readNumberProperty(PropertyOwner owner, int id, const char* name, long long& value);

}  // namespace mm::clients
