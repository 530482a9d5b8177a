// Variants of a corpus request that name other entities: for each element
// of a binary request, attribute of an XML request or parameter word of a
// writing lookup handler that names an entity (a library, medium, drive,
// group, pool, mount path, controller, media agent, client, index cache,
// store, copy, storage policy, media movement policy, action, rule,
// location, container, barcode pattern or domain), the request naming
// another entity of the same kind that belongs to another library or owner
// in the oracles' databases, and the request naming 0, -1 and an id past
// 32 bits instead; for each that names an export location by its text, the
// request naming a location no oracle user holds a right on by its name,
// and a new name.
//
// Thread-safety: pure functions of the request.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "oracles/RequestCorpus.h"
#include "oracles/StoredEntities.h"

namespace mm::test {

struct RequestVariant {
  CorpusRequest request;  // the varied request (name: the original's and what changed)
  bool otherEntity = false;  // names another entity (else 0, -1 or an id past 32 bits)
  // For another entity: the rights rows that hold a right on it are those
  // of entity code HOLDERCODE whose entity id HOLDERQUERY gives (SQL over
  // the request's database with the named id as ?1; empty: the named id
  // itself), or, when HOLDERS is given, those of its (entity code, entity
  // id) pairs.  The users holding one are run too (when the variant served
  // its first user): a user with a right on the entity the variant names may
  // be the one it serves.
  int holderCode = 0;
  std::string holderQuery;
  int64_t named = 0;
  std::vector<std::pair<int, int64_t>> holders;
  // SQL run on the request's database before the run (a row it reads
  // pointed at another entity); empty: the database as built.
  std::string fixture;
};

// Where a variant changed its request: "argument N" (a binary request's
// N-th word after its handler) or "text at N" (the value of an XML
// attribute at byte N of its text).
using VariedSites = std::set<std::string>;
std::string argumentSite(size_t argument);
std::string textSite(size_t offset);

// The variants of REQUEST, without duplicates and without the request
// itself; the entity an element or attribute names is pointed at another
// only where SKIP does not hold its site (a site the reads of a run varied
// already, ReadVariants.h).
std::vector<RequestVariant> variantsOf(const CorpusRequest& request, const VariedSites& skip = {});

// The entity of KIND the variants name in place of ID in the oracles'
// databases (scripts/demo/*.sql, fuzz/*.sql): one of another library or
// owner, alike in what it is (a tape library for a tape library); nothing
// where the kind has none.
std::optional<int64_t> partnerOf(EntityKind kind, int64_t id);

// The XML text of REQUEST (an XML seed's, or a demo request's file) and the
// request with another text in its place; nothing for a binary request or a
// demo request whose file cannot be read.
struct XmlText {
  std::string text;
  std::function<CorpusRequest(const std::string&)> with;
};
std::optional<XmlText> xmlTextOf(const CorpusRequest& request);

// A corpus request with one number made one that no 32-bit field holds:
// 2^32 + N in place of the number of an element (one sent in four bytes
// sent in eight; never an element laid out as a first 32-bit word followed
// by more data, such as {id; name}, which its handler reads by that word
// whatever follows), or of an attribute, N being 1 and, for a number of 2 and more, the number
// itself (cut, it names what the request named); -1 in place of an id (an
// id element or attribute, a writing lookup's parameter word), which a
// reading as an unsigned 32-bit value turns into kNegativeReadUnsigned.  A
// handler that cuts the number acts on what the cut leaves: on REQUEST as on
// CUT (N, the rest of the element as REQUEST sends it) and on WIDEFITTING
// (2^32) as on FITTING (0); where CUT and FITTING differ, the number is read.
struct WideVariant {
  CorpusRequest request;
  bool negative = false;  // -1 in place of an id (the others unused)
  CorpusRequest cut;
  CorpusRequest fitting;
  CorpusRequest wideFitting;
};

inline constexpr int64_t kNegativeReadUnsigned = 4294967295;

// The wide variants of REQUEST: one or two per number it carries (an XML
// attribute of a list's items once, by its element's and attribute's
// name), and one -1 per id.
std::vector<WideVariant> wideVariantsOf(const CorpusRequest& request);

}  // namespace mm::test
