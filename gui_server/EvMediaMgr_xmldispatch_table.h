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

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

class EvMediaMgr;
struct MessageInfo;

namespace mm::xmldispatch {

// The argument lists a dispatched handler takes, in this order.
enum class HandlerForm {
  ContextText,      // (MessageInfo*, text&)
  TextOnly,         // (text&)
  ContextTextCode,  // (MessageInfo*, text&, request type code)
};

using ContextTextFn = void (*)(EvMediaMgr&, MessageInfo*, std::string&);
using TextOnlyFn = void (*)(EvMediaMgr&, std::string&);
using ContextTextCodeFn = void (*)(EvMediaMgr&, MessageInfo*, std::string&,
                                   unsigned long long);

// One handler: its name ("EvMediaMgr::onMsg...") and the call for its form.
// Exactly one of the three function pointers is set, the one of `form`.
struct Entry {
  Entry(const char* name, ContextTextFn fn);
  Entry(const char* name, TextOnlyFn fn);
  Entry(const char* name, ContextTextCodeFn fn);

  const char* handler;
  HandlerForm form;
  ContextTextFn contextText = nullptr;
  TextOnlyFn textOnly = nullptr;
  ContextTextCodeFn contextTextCode = nullptr;
};

// The refused code: logged by the dispatcher, never registered.
inline constexpr unsigned long long kRefusedCode = 0x0d0003f5ULL;

class Table {
 public:
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Registers ENTRY for CODE.  Returns false, logs an error line and keeps
  // the table unchanged when CODE is the refused code or already registered,
  // or when the entry has no call for its form.
  bool add(unsigned long long code, const Entry& entry);
  // Removes CODE; returns false when it was not registered.
  bool remove(unsigned long long code);
  // The entry of CODE (compared in full), or false when none.
  bool find(unsigned long long code, Entry* out) const;
  // Every registered code, in ascending order.
  std::vector<unsigned long long> codes() const;

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<unsigned long long, Entry> entries_;
};

// The process table, filled from every registered area on first use.
Table& processTable();

// Called once by processTable(); its body is generated from the areas found
// in gui_server/ (see cmake/layers/xmldispatch.cmake).
void registerAllAreas(Table& table);

}  // namespace mm::xmldispatch
