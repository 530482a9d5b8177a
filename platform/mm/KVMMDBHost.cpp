// KVMMDBHost: host settings written through MMHostDB.
#include "platform/mm/KVMMDBHost.h"

#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMHostDB.h"

// Passes the reservation limit on to MMHostDB and reduces its result to 0 or -1, keeping the
// original code and, on failure, its text.
int KVMMDBHost::setMaxReservationsForMAClientId(int clientId, int maxReservations, DBtran* tran) {
  MMDebug debug;
  MMHostDB hosts(debug);
  const int code = hosts.setMaxReservations(clientId, maxReservations, tran);
  setDBError(code, code == 0 ? "" : hosts.getErrorText());
  return code == 0 ? 0 : -1;
}
