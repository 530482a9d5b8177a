// MMMiscDB: reads of client rows (table APP_Client) for the handlers, into
// APP_Client_t, the row of the APP_Client binding.
//
// Results (MMBaseDB.h): 0; 100 when no client has the id; another code on a
// database error.  Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "Db/Tbl/APP_Client.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMMiscDB : public MMBaseDB {
 public:
  explicit MMMiscDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The client CLIENTID into ROW (ROW untouched when there is none).  Reads
  // on TRAN when given, else on the thread's open transaction if any.
  int getClientInfo(int clientId, APP_Client_t& row, DBtran* tran = nullptr);
};
