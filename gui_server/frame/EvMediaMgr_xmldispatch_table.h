// The table of XML request type codes that EvMediaMgr::HandleMediaMgrXmlMsg
// dispatches, and the handler each code reaches.
//
// Each handler area registers its own codes from its own source file with
// MM_XML_DISPATCH_AREA (EvMediaMgr_xmldispatch_entry.h); the build collects
// every such area into one generated list, so no registration depends on the
// linker keeping an object file that nothing else references.
//
// Thread-safety: the process table is filled once, on first use, from the
// generated list; every member may be called from any thread afterwards.
// Ownership: entries hold plain function pointers and static names only.
#pragma once

#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr_handlertable.h"
#include "platform/db/RequestAccess.h"

class EvMediaMgr;
struct MessageInfo;

namespace mm::xmldispatch {

// Calls a handler with the arguments it takes of these: the request
// context, the request text (replaced by the response) and the request type
// code.  entryFor makes one for each handler.
using CallFn = void (*)(EvMediaMgr&, MessageInfo* context, std::string& text, unsigned long long code);

// One handler: its name, the arguments it takes ("context, text", "text"
// or "context, text, code"), its call and what it may do to the main file
// (its registration line says; platform/db/RequestAccess.h).
struct Entry {
  const char* handler = nullptr;  // "EvMediaMgr::onMsg..."
  const char* arguments = nullptr;
  CallFn call = nullptr;
  mm::db::RequestAccess access = mm::db::RequestAccess::Writes;
};

// The refused code: logged by the dispatcher, never registered.
inline constexpr unsigned long long kRefusedCode = 0x0d0003f5ULL;

class Table {
 public:
  // Registers ENTRY for CODE.  Returns false, logs an error line and keeps
  // the table unchanged when CODE is the refused code, already registered
  // or wider than 32 bits (the dispatcher never asks for it), or when the
  // entry has no call.
  bool add(unsigned long long code, const Entry& entry);
  // Removes CODE; returns false when it was not registered.
  bool remove(unsigned long long code) { return entries_.remove(code); }
  // The entry of CODE (compared in full), or false when none.
  bool find(unsigned long long code, Entry* out) const { return entries_.find(code, out); }
  // Every registered code, in ascending order.
  std::vector<unsigned long long> codes() const { return entries_.keys(); }

 private:
  mm::handlers::KeyedEntries<unsigned long long, Entry> entries_;
};

// The process table, filled from every registered area on first use.
Table& processTable();

// Called once by processTable(); its body is generated from the areas found
// in gui_server/ (see cmake/layers/xmldispatch.cmake).
void registerAllAreas(Table& table);

}  // namespace mm::xmldispatch
