// The one place where a request's export location is resolved and asked,
// however the request names it: by its id, by its stored name, or as a new
// one to make.  Every handler that sends media to an export location, takes
// them from one, records media at one, hands one to an outside call or
// stores one in a task or a policy goes through it:
//
//   mm::request::ExportLocations locations(check, who, domainId);
//   if (Refusal refused = locations.byId(destinationId)) return refuse(refused);   // manage it
//   int id = 0;
//   if (Refusal refused = locations.byName(text, id)) return refuse(refused);      // manage the one it names
//   bool make = false;
//   if (Refusal refused = locations.byNameOrNew(name, id, make)) ...               // manage it, or the add right
//   if (Refusal refused = locations.toMake()) ...                                  // the add right, asked first
//   ...
//   if (locations.make(responder, name, ExportLocations::Kind::Destination, id, failure) != 0) ...
//
// A location the request reaches is asked with the manage right on it
// (canManageHaulMarkLocation), whichever end of a move it is; one it makes
// with the add right export location control asks (every export location of
// the domain, else every library), and it is recorded as export location
// control records it (0x54000099: its name, then the destination or
// in-transit parameter).  The store's add (KVMMDBExportLocation::
// addExportLocation) and its look-up by name (MMExportLocationDB::
// getInfoByName) are reached from here alone: a handler cannot make a
// location, or turn a name into an id, another way.
//
// Every question goes to the rights layer on CHECK, which answers no for an
// id without a row and for a domain other than this central server's, and
// remembers each yes for the frame to ask again when the request takes its
// write turn back (platform/db/RequestGrants.h).  No alert: the callers
// raise the one their request raises.
//
// Ownership: CHECK and WHO must outlive the object.  Thread-safety: belongs
// to the request's thread.
#pragma once

#include <string>

#include "gui_server/frame/RequestIdentity.h"
#include "gui_server/frame/RequestRefusal.h"

class EvSecurityCheck;

namespace mm::request {

class Responder;

class ExportLocations {
 public:
  // What a location made is (KVMMDBExportLocation's types).
  enum class Kind { Destination = 1, InTransit = 2 };

  ExportLocations(EvSecurityCheck& check, const Identity& who, long domainId);

  // A location the request names by ID: the manage right on it.  0 names
  // none and asks nothing; an id below 0 or past 32 bits names none and is
  // refused as naming none (kMsgIdDoesNotFit; Refusal::noSuchEntity: no
  // right is refused, no alert), never handed on wrapped.
  Refusal byId(long long id);

  // The location whose stored name is NAME (compared as the column
  // compares): ID its id, and the manage right on it.  An empty NAME, or one
  // that names no location, gives ID 0 and asks nothing: no stored location
  // is reached.  A failed read refuses with the database's failure text.
  Refusal byName(const std::string& name, int& id);

  // The location NAME names when there is one (byName's right, MAKE
  // false), else a new one of that name to make (toMake's right, MAKE true,
  // ID 0).  An empty NAME names none: ID 0, MAKE false.
  Refusal byNameOrNew(const std::string& name, int& id, bool& make);

  // The add right: manage every export location of the domain, else
  // administer every library of it; both refused, the two texts joined by a
  // blank.
  Refusal toMake();

  // Makes the export location NAME of KIND with DESCRIPTION on the request
  // transaction, after asking toMake (a location is never made without it)
  // and refusing a NAME that holds a control character (RequestNames.h),
  // and writes its record for the request's user: 0 with ID the new id.
  // Otherwise -1 with FAILURE the refusal (logged by RESPONDER), or the
  // store's error code (-1 when it has none) with FAILURE its text (logged,
  // then localized when the code has a text); nothing written, ID as it
  // was.
  int make(Responder& responder, const std::string& name, Kind kind, int& id, std::string& failure,
           const std::string& description = "");

 private:
  EvSecurityCheck& check_;
  const Identity who_;
  long domainId_;
};

}  // namespace mm::request
