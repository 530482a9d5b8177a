// The vocabulary of the rights oracle's map (RightsOracle.h): the kinds of
// entity a right is held on, what a changed row or recorded call needs (a
// right of a named kind on an entity), the ways a row may be covered, the
// user's rights as the rights tables hold them, and the look-ups the rules
// make through other rows.  The rules themselves are RightsRules.h's.
//
// Thread-safety: values and read-only look-ups of one oracle call, on one
// thread.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/RequestContext.h"

namespace mm::oracle::rights {

// The kinds of entity a right is held on (SecEntityRights.EntityCode), and
// the storage configuration of the central server (a capability).
// Others stands for the request's other rows: a row that names no entity of
// its own (or an entity the request created) leans on them, and is covered
// only when the request changed a row that names its entities and every
// such row is covered.
enum class Kind { Library, MediaAgent, Client, StoragePolicy, ExportLocation, MovementPolicy, Container, Storage, Others };

const char* kindName(Kind kind);
int entityCode(Kind kind);

// The rights of the rights tables (platform/security/SecurityRights.h).
inline constexpr int kAdminister = 1;  // a library
inline constexpr int kManage = 10;     // a library, media agent, client, policy, location, container
inline constexpr int kMovement = 20;   // media movement on a library
inline constexpr int kDedup = 226;     // deduplication operations on a storage policy
inline constexpr int kRecovery = 4;    // deduplication recovery on a storage policy
inline constexpr int kStorageCapability = 1;

// One right a changed row needs: one of RIGHTS on the entity KIND/ID (ID 0:
// every entity of its kind, which only a right held on the whole domain
// covers; ANYONE: a right on any one entity of the kind will do).
struct Need {
  Kind kind = Kind::Storage;
  int64_t id = 0;
  std::vector<int> rights;
  std::string why;  // how the row names it ("the medium's library")
  bool anyOne = false;
  // A shelf library's media movement right: the only right on it, which a
  // narrowing to another right of libraries leaves as it is.
  bool shelf = false;

  bool operator==(const Need&) const = default;
};

// Ways a row may be covered: it is when the user holds a right on every
// entity of one of them.
using Way = std::vector<Need>;

// What a rule found for one row.
struct Cover {
  std::vector<Way> ways;   // empty: no right covers it
  bool refusal = false;    // a record of the request's own refusal or failure: allowed
  bool question = false;   // an outside question that changes nothing: needs no right, covers nothing else
  bool unknown = false;    // a table or call the map does not know: fails whoever asks
  bool foreign = false;    // acts in another central server's domain: no right here covers it, whoever asks
  // A record that tells of a request that changed nothing (an audit record
  // of no entity beside no change of the main file): allowed only when the
  // request was answered as a refusal or a failure.
  bool toldNothing = false;
  std::string problem;     // why no entity could be found
  std::string rule;        // the name of the rule of the map that made it (ruleNames())
  std::string narrowedBy;  // the narrowing of its request that dropped ways of it, if any
};

Cover anyOf(std::vector<Way> ways);
Cover one(Kind kind, int64_t id, std::vector<int> rights, std::string why);
// Covered by the request's other rows (a way of one Others need).
Cover byOthers();
// Whether any way of COVER leans on the request's other rows.
bool leansOnOthers(const Cover& cover);
// Whether COVER is byOthers() alone.
bool onlyOthers(const Cover& cover);
Cover question();
Cover nothing(std::string problem);
// Both A and B must be covered (every way of A joined with every way of B).
Cover both(Cover a, const Cover& b);
// A or B (the ways of B added to A's).
Cover either(Cover a, const Cover& b);
// The storage configuration capability.
Cover storage();

int64_t intOf(const mm::db::SqlValue* v);
std::string textOf(const mm::db::SqlValue* v);

// Runs SQL on DB with PARAMS bound in order, calling ROW for each row;
// ERROR gets the first failure.
void eachRow(sqlite3* db, const std::string& sql, const std::vector<int64_t>& params, std::string* error,
             const std::function<void(sqlite3_stmt*)>& row);

// The rights of one user as the rights tables hold them: the administrator
// of the host setting holds every right; a disabled or unknown user none;
// only rights of the local central server (domain 2) count, and a right on
// entity 0 covers every entity of its kind.
class Rights {
 public:
  Rights(sqlite3* main, sqlite3* platform, int user, std::string* error);
  bool administrator() const { return admin_; }
  bool holds(const Need& need) const;

 private:
  bool admin_ = false;
  bool enabled_ = false;
  std::set<std::tuple<int, int64_t, int>> held_;  // entity code, entity id, right
  std::set<int> capabilities_;
};

// What the rules read: a column of another row, as the request left it (a
// row it deleted as it was before), from the change record first and the
// main file after.
class Lookup {
 public:
  // MAIN gives the main file's connection, opened at the first read.
  Lookup(std::function<sqlite3*()> main, const std::vector<RowChange>& changes, const RequestContext& request,
         std::string* error)
      : main_(std::move(main)), changes_(changes), request_(request), error_(error) {}

  // COLUMN of the row of TABLE whose KEY is VALUE; nothing when there is none.
  std::optional<int64_t> column(const std::string& table, const std::string& key, int64_t value,
                                const std::string& column) const;
  // Every COLUMN of the rows of TABLE whose KEY is VALUE: those of the main
  // file and those the request changed, as it left them and as they were.
  std::vector<int64_t> columns(const std::string& table, const std::string& key, int64_t value,
                               const std::string& column) const;
  // The first column of the first row SQL gives with PARAMS (main file).
  std::optional<int64_t> scalar(const std::string& sql, const std::vector<int64_t>& params) const;
  // The first column of every row SQL gives with PARAMS (main file).
  std::vector<int64_t> all(const std::string& sql, const std::vector<int64_t>& params) const;
  // The id of the client whose name or host name is NAME.
  std::optional<int64_t> clientNamed(const std::string& name) const;
  // The clients other than EXCEPT that answer to VALUE, as their name or
  // their host name (a client's names are one set, case aside), by id.
  std::vector<int64_t> otherClientsAnswering(const std::string& value, int64_t except) const;
  // The media whose barcode is BARCODE.
  std::vector<int64_t> mediaWithBarcode(const std::string& barcode) const;
  // The export location whose name is NAME, as the request left the
  // locations (one it made or renamed included), the lowest id first, as the
  // product looks a name up.
  std::optional<int64_t> locationNamed(const std::string& name) const;
  // Whether LIBRARY is stored as a shelf library (its type decides, never a request).
  bool shelf(int64_t library) const;
  const std::vector<RowChange>& changes() const { return changes_; }
  // The request whose changes are judged.
  const RequestContext& request() const { return request_; }

  // Whether the request created the entity of KIND with ID (a media
  // movement policy, storage policy, export location or container: the rows
  // it inserted).
  bool created(Kind kind, int64_t id) const;
  // Whether the request inserted a row of TABLE.
  bool inserted(const std::string& table) const;

 private:
  std::function<sqlite3*()> main_;
  const std::vector<RowChange>& changes_;
  const RequestContext& request_;
  std::string* error_;
  mutable std::map<int64_t, bool> shelves_;  // libraries asked of shelf(), by id
};

}  // namespace mm::oracle::rights
