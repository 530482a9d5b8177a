// The handlers that the host calls directly, by name: binary request
// handlers (the request context, some with a 64-bit job context value) and
// the XML handlers that the host calls outside the dispatcher.
//
// Each handler area registers its own handlers from its own source file with
// MM_HOST_CALL_AREA (EvMediaMgr_hostcalls_entry.h); the build collects every
// such area into one generated list, so no registration depends on the
// linker keeping an object file that nothing else references.
//
// Thread-safety: the process table is filled once, on first use, from the
// generated list; every member may be called from any thread afterwards.
// Ownership: entries hold plain function pointers and static names only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr_handlertable.h"
#include "platform/db/RequestAccess.h"

class EvMediaMgr;
struct MessageInfo;

namespace mm::hostcalls {

enum class CallKind {
  Binary,  // answers with reply frames on the request's connection
  Xml,     // replaces the request text with its response
};

// What the host hands to one call.  A handler reads only what its form takes.
struct CallArgs {
  MessageInfo* info = nullptr;  // the request context (always set)
  std::string* text = nullptr;  // XML handlers: the request text, replaced by the response
  long long jobContext = 0;     // binary handlers that take a job context value
};

// Calls the handler with the arguments of its form; gives its result as a
// number (a void handler gives 0, a bool 0 or 1).
using CallFn = long long (*)(EvMediaMgr&, CallArgs&);

// Of an XML handler that takes its request as a declared message class:
// true when TEXT reads as that class; else false with the reason in *WHY.
using AcceptsFn = bool (*)(const std::string& text, std::string* why);

struct Entry {
  const char* name = nullptr;  // "EvMediaMgr::onMsg..."
  CallKind kind = CallKind::Binary;
  bool takesJobContext = false;
  // The handler returns a success flag: a result of 0 (false) is a failure.
  bool resultIsFlag = false;
  // An XML handler whose success leaves the request text as it came (it
  // answers by its result alone): a text that came back unchanged is no
  // sign that the request was not served.
  bool successKeepsText = false;
  CallFn call = nullptr;
  // Set for handlers that take a parsed request: the host refuses a text
  // that does not read before it opens the database.
  AcceptsFn accepts = nullptr;
  // What the handler may do to the main file, as its registration line says
  // (the frame serves it so: platform/db/RequestAccess.h).
  mm::db::RequestAccess access = mm::db::RequestAccess::Writes;
};

// One entry per (name, kind): a handler may have a binary and an XML
// overload under one name ("EvMediaMgr::onMsgGetMediaContents"), each
// registered on its own.
class Table {
 public:
  // Registers ENTRY under its name and kind.  Returns false, logs an error
  // line and keeps the table unchanged when the name is empty, the same
  // name is already registered with the same kind, or the entry has no call.
  bool add(const Entry& entry);
  // The entry of kind KIND named NAME, given in full
  // ("EvMediaMgr::onMsgGetDrives") or as the bare method name
  // ("onMsgGetDrives"); false when none.
  bool find(const std::string& name, CallKind kind, Entry* out) const;
  // The entry named NAME whatever its kind: the only one, or the binary one
  // when the name has both; false when none.
  bool find(const std::string& name, Entry* out) const;
  // Removes the entry registered under NAME (in full) and KIND; false when none.
  bool remove(const std::string& name, CallKind kind) { return entries_.remove({name, kind}); }
  // Every registered name, once, in ascending order.
  std::vector<std::string> names() const;

 private:
  mm::handlers::KeyedEntries<std::pair<std::string, CallKind>, Entry> entries_;
};

// The process table, filled from every registered area on first use.
Table& processTable();

// Called once by processTable(); its body is generated from the areas found
// in gui_server/ (see cmake/layers/hostcalls.cmake).
void registerAllAreas(Table& table);

}  // namespace mm::hostcalls
