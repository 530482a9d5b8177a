// What a request may do to the main file, as its handler's registration
// declares it (gui_server/frame/EvMediaMgr_hostcalls_entry.h and
// EvMediaMgr_xmldispatch_entry.h) and as the request transaction serves it
// (RequestTran.h):
//   Reads   the request only reads: it takes no write turn, reads one
//           snapshot from its first statement to its end, and any write it
//           tries on the main file is refused;
//   Writes  the request may change rows (every control request, edit, move
//           or operation): it holds the write turn from before its first
//           read, so everything it decides on is read inside the
//           transaction that writes.
// Records of the platform file (refusal alerts, events, recorded outside
// calls) are not writes of the main file: a reading request makes them too.
#pragma once

namespace mm::db {

enum class RequestAccess { Reads, Writes };

}  // namespace mm::db
