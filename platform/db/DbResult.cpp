// Fixed texts of the layer's result codes.
#include "platform/db/DbResult.h"

namespace mm::db {

// Turns a result code of the layer into a string literal, which stays valid for the whole process
// and is never freed; describe() puts it before a detail, as in "statement refused: empty
// statement".
const char* resultText(int code) {
  switch (code) {
    case kOk: return "success";
    // SQLite's own SQLITE_ROW is 100 too, so an unmapped row code would read as the end.
    case kNoData: return "no more rows";
    case kErrStatement: return "statement failed";
    case kErrBusy: return "database is locked";
    case kErrConstraint: return "constraint violated";
    case kErrRefused: return "statement refused";
    case kErrNoRowChanged: return "no row changed";
    case kErrTranEnded: return "transaction already ended";
    case kErrWrongConnection: return "write refused on this connection";
    case kErrInjected: return "injected failure";
    case kErrNoBody: return "no body registered";
    case kErrNotOpen: return "database not open";
    case kErrMisuse: return "call out of order";
    case kErrReopened: return "database reopened";
    case kErrSchema: return "database schema not usable";
    case kErrReadOnly: return "database cannot be written";
    case kErrRightsWithdrawn: return "a right of the request was withdrawn";
    // An unmapped SQLite code such as 5 (SQLITE_BUSY) lands here; mapCode makes it kErrBusy first.
    default: return "unknown database error";
  }
}

}  // namespace mm::db
