// Reading one named property of a client or an application instance from
// its property table.  Internal to platform/clients.
#pragma once

#include <string>

namespace mm::clients {

enum class PropertyOwner { Client, Instance };

// Sets VALUE to property NAME of OWNER ID; false when there is none.
bool readProperty(PropertyOwner owner, int id, const char* name, std::string& value);
// The same, telling a missing property (100) from a failed read (the
// database code); 0 with VALUE set.
int readPropertyResult(PropertyOwner owner, int id, const char* name, std::string& value);

// Sets VALUE to the whole number held by property NAME; false when there is
// none or it is not a number (logged).
bool readNumberProperty(PropertyOwner owner, int id, const char* name, long long& value);

// Stores VALUE as property NAME of client CLIENTID (a new row, or the row's
// value replaced), on the thread's open transaction when there is one.
// Returns 0; 100 when the client has no APP_Client row (nothing stored);
// another code on a database error, with its text in ERROR.
int writeClientProperty(int clientId, const char* name, const std::string& value, std::string& error);

}  // namespace mm::clients
