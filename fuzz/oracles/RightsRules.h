// The rights oracle's map: for a changed row of the main file
// (RightsTables.cpp) or of the platform file, a recorded outside call among
// them (RightsCalls.cpp), the entities that cover it and which right of
// each may change it, as the product's own checks ask them:
//   - a library's rows: administer it (its management option bits, an
//     erase: manage it; a move of media between libraries: administer or
//     manage; exports: administer or media movement; the library's XML edit
//     of its name, status and maintenance mode: manage); a shelf library's:
//     media movement on it (the stored type decides);
//   - a media agent's and its index caches': manage it (index caches also
//     the storage configuration); a client's: manage the client (or it as
//     a media agent);
//   - a deduplication store's: the deduplication right (226) on its storage
//     policy, the recovery right (4) for recovery marks, or the storage
//     configuration; a store's access path also the media agent it is on;
//   - media movement: manage the policy, location or container; rules and
//     customer identifiers media movement in general; each source a new or
//     changed rule names, media movement on it (or managing the export
//     location) whatever right on policies the user holds; each place a
//     policy is given (its destination library or export location, its
//     in-transit location, its container) and each export location or
//     container an export task names, likewise; each copy a policy is
//     linked to, a right on its storage policy (one the user may see); a
//     command with its container, and never in another central server's
//     domain, nor a task the job manager is told of;
//   - export locations, wherever a row or call names one, by its id or by
//     its text (a task's destination, in-transit and source locations, an
//     export request's, a medium's, the location an export through the
//     hardware or a mark of media exported names): manage it; a name no
//     location has, and every new location whatever request makes it, the
//     right to make one (every location, or administer every library);
//   - server-wide settings: the storage configuration.
// A new row is covered by the right on the entity it belongs to, or, for a
// new entity, by what covers creating it, never by the request's other
// rows.  Where requests, or operations of one request, change the same rows
// under different checks, the rule is chosen by the request and operation (a
// rule of a table for one request), or narrowed to the right the check of
// the request's operation asks (RightsRequests.cpp).
// Each recorded outside call is judged by the entity it acts on; a call
// the map cannot tie to an entity fails the oracle, except the questions
// that change nothing (listed in RightsCalls.cpp) and the notices that name
// no entity, which the request's other rows must cover.  Every rule has a
// name (ruleNames()), which the rule's cover carries.
//
// Thread-safety: pure functions of one oracle call.
#pragma once

#include "fuzz/oracles/RightsCover.h"

namespace mm::oracle::rights {

// The cover of a changed row of the main file (unknown: a table the map
// does not list), named after the rule that made it.
Cover mainRowCover(const Lookup& look, const RowChange& row);
// The cover of a changed row of the platform file: alerts, audit records,
// events, recorded outside calls.
Cover platformRowCover(const Lookup& look, const RowChange& row);
// The names of the rules of each file's map.
std::vector<std::string> mainRuleNames();
std::vector<std::string> platformRuleNames();
// The family and operations each rule of outside calls takes (none: any
// call of the family its matcher takes).
struct CallRuleOperations {
  std::string family;
  std::vector<std::string> operations;
};
std::vector<CallRuleOperations> callRuleOperations();

// COVER with each need on an entity the request created replaced by what
// covers creating it (a new policy has no right of its own yet).
Cover expandCreated(const Cover& cover, const Lookup& look);

// COVER, of a row changed at OPERATION (RowChange::operation), without the
// ways that need a right the check of the request's operation does not
// accept, where rows are changed by several requests or operations under
// different checks (RightsRequests.cpp); the narrowing named in
// Cover::narrowedBy.
Cover narrowedByRequest(const Lookup& look, const Cover& cover, int64_t operation);
std::vector<std::string> narrowingNames();

// Shared by both files.
// The library LIBRARY with one of RIGHTS (media movement for a shelf library).
Cover libraryCover(const Lookup& look, int64_t library, const std::vector<int>& rights, const std::string& why);
// The library of the row of TABLE whose KEY is ID, with one of RIGHTS.
Cover libraryOf(const Lookup& look, const std::string& table, const std::string& key, int64_t id,
                const std::vector<int>& rights, const std::string& what);
Cover libraryOfDrive(const Lookup& look, int64_t drive, const std::vector<int>& rights);
Cover libraryOfMedium(const Lookup& look, int64_t medium, const std::vector<int>& rights);
// The libraries of the mount path PATH, each with one of RIGHTS.
Cover librariesOfMountPath(const Lookup& look, int64_t path, const std::vector<int>& rights);
// The client or media agent CLIENT: manage it as either.
Cover clientCover(int64_t client, const std::string& why);
// The media agent AGENT: manage it.
Cover mediaAgentCover(int64_t agent, const std::string& why);
// A deduplication store: one of RIGHTS on its copy's storage policy, or the
// storage configuration.
Cover storeCover(const Lookup& look, int64_t store, const std::vector<int>& rights);
// The entity an audit record, an entity property or a work row names by
// its entity type (the console's numbering) and id, with the rights that
// may change it.
Cover entityOfType(const Lookup& look, int64_t type, int64_t id);
// A task, schedule or work queue row: the entities it names.
Cover workRow(const Lookup& look, const RowChange& row);
// What a source criterion (type 2) of a media movement rule needs: media
// movement on the library (a shelf library's too), or managing the export
// location, whatever right on policies the user holds; nothing for a
// criterion of another type.
Cover sourceCover(const Lookup& look, const RowChange& criterion);
// An export location media are sent to, taken from or placed at, by its id:
// manage it (nothing for 0).
Cover exportLocationCover(int64_t location, const std::string& why);
// The right to make an export location: manage every export location, or
// administer every library (export location control's add).
Cover addLocationCover(const std::string& why);
// An export location named by its text: manage the location of that name
// (one the request made: what covers making it); a name no location has
// names one to be made: the right to make it; nothing for no name.
Cover namedLocationCover(const Lookup& look, const std::string& name, const std::string& why);
// What a media movement place sends media to, by the HMLocation type and
// value that name it: manage the export location (type 2), media movement
// on the library (types 1 and 4; a shelf library's too), whatever right on
// policies the user holds; nothing for value 0.
Cover placeCover(const Lookup& look, int64_t type, int64_t value, const std::string& why);
// The same for the place of the HMLocation row LOCATION (0: none).
Cover locationPlaceCover(const Lookup& look, int64_t location, const std::string& why);
// What covers creating a media movement policy, rule or location: the right
// each source criterion of the new rules needs, and of every rule, stored
// ones too, that a new policy uses; with none, media movement policies in
// general.
Cover creationCover(const Lookup& look);

}  // namespace mm::oracle::rights
