// MMBaseDB: the base of the MM*DB / IDX*DB data-access classes that keep
// their last result as an MMS2BaseError and log failures through the
// request's MMDebug.
//
// Results: 0 success; 100 when the row asked for does not exist, or when a
// set, update or remove changed no row; any other code a database failure,
// logged and kept with its text.
// Ownership: the MMDebug given must outlive the object.  Thread-safety: an
// object belongs to one thread at a time.
#pragma once

#include <string>

#include "platform/db/DbResult.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMS2BaseError.h"

class MMBaseDB : public MMS2BaseError {
 public:
  explicit MMBaseDB(MMDebug& debug) : m_debug(debug) {}
  ~MMBaseDB() override = default;
  MMBaseDB(const MMBaseDB&) = delete;
  MMBaseDB& operator=(const MMBaseDB&) = delete;

 protected:
  // Keeps CODE as the last result and returns it: 100 with NOROWTEXT, an
  // error with ERROR, which is logged under TAG after WHAT (the object the
  // call was about, as "index cache [7]").
  int keep(const char* tag, int code, const std::string& error, const char* noRowText, const std::string& what) {
    if (code == mm::db::kOk) return setDBError(code);
    if (code == mm::db::kNoData) return setDBError(code, what + ": " + noRowText);
    m_debug.Error(tag, "%s: %s", what.c_str(), error.c_str());
    return setDBError(code, error);
  }

  MMDebug& m_debug;
};
