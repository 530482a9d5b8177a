// The read-only connections one judgement shares (ReadFiles.h).
// The system's SQLite is built with the pre-update hook, which its header
// declares only when asked.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "fuzz/oracles/ReadFiles.h"

#include <sqlite3.h>

#include <utility>

namespace mm::oracle {

ReadFiles::ReadFiles(std::string mainPath) : mainPath_(std::move(mainPath)) {}

ReadFiles::~ReadFiles() {
  sqlite3_close_v2(main_);
  sqlite3_close_v2(platform_);
}

sqlite3* ReadFiles::main(std::string* error) { return open(mainPath_, &main_, &mainTried_, &mainWhy_, error); }

sqlite3* ReadFiles::platform(std::string* error) {
  return open(mainPath_ + ".platform", &platform_, &platformTried_, &platformWhy_, error);
}

sqlite3* ReadFiles::open(const std::string& path, sqlite3** handle, bool* tried, std::string* why,
                         std::string* error) {
  if (!*tried) {
    *tried = true;
    if (sqlite3_open_v2(path.c_str(), handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      *why = "cannot open " + path + " to read it: " + (*handle != nullptr ? sqlite3_errmsg(*handle) : "no memory");
      sqlite3_close_v2(*handle);
      *handle = nullptr;
    } else {
      // The oracle's reads are none of the request's: without the hooks an
      // auto extension adds to every connection (a test's notes of what the
      // request read).
      sqlite3_set_authorizer(*handle, nullptr, nullptr);
      sqlite3_trace_v2(*handle, 0, nullptr, nullptr);
      // Another connection may hold the file's lock a moment longer (a
      // second writer of the tests committing as the request ends): wait
      // for it as the data layer's connections do.
      sqlite3_busy_timeout(*handle, 10000);
    }
  }
  if (*handle == nullptr && error != nullptr && error->empty()) *error = *why;
  return *handle;
}

}  // namespace mm::oracle
