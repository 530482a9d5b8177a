// RequestTransaction (RequestTransaction.h).
#include "gui_server/frame/RequestTransaction.h"

#include "platform/log/EvDebug.h"

namespace mm::request {

// The body runs before tran_ is destroyed, so the rollback can still use it; on a closed
// transaction it does nothing.
RequestTransaction::~RequestTransaction() { rollback(); }

int RequestTransaction::open() {
  // No nesting level is added: open, open, commit calls startTran once and commitTran once.
  if (isOpen()) return 0;
  const int code = tran_.startTran();
  if (code != 0) log_.error("Could not start the request's transaction. Error[%s]", tran_.getErrorStr(code));
  return code;
}

int RequestTransaction::commit() {
  if (!isOpen()) return 0;
  const int code = tran_.commitTran(false);
  if (code != 0) log_.error("Could not commit the request's transaction. Error[%s]", tran_.getErrorStr(code));
  return code;
}

void RequestTransaction::rollback() {
  if (!isOpen()) return;
  // The code goes no further than the log, since the destructor has no caller to hand it to.
  if (const int code = tran_.rollbackTran(); code != 0)
    log_.error("Problems rolling back transaction. Some data may need to be cleaned up. Error[%s]",
               tran_.getErrorStr(code));
}

}  // namespace mm::request
