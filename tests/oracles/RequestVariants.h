// Variants of a corpus request that name other entities: for each element
// of a binary request, attribute of an XML request or parameter word of a
// writing lookup handler that names an entity (a library, medium, drive,
// group, pool, mount path, controller, media agent, client, index cache,
// store, copy, storage policy, media movement policy, action, rule,
// location, container, barcode pattern or domain), the request naming
// another entity of the same kind that belongs to another library or owner
// in the oracles' databases, and the request naming 0, -1 and an id past
// 32 bits instead.
//
// Thread-safety: pure functions of the request.
#pragma once

#include <string>
#include <vector>

#include "oracles/RequestCorpus.h"

namespace mm::test {

struct RequestVariant {
  CorpusRequest request;  // the varied request (name: the original's and what changed)
  bool otherEntity = false;  // names another entity (else 0, -1 or an id past 32 bits)
  // For another entity: the rights rows that hold a right on it are those
  // of entity code HOLDERCODE whose entity id HOLDERQUERY gives (SQL over
  // the request's database with the named id as ?1; empty: the named id
  // itself).  The users holding one are run too: a user with a right on the
  // entity the variant names may be the one it serves.
  int holderCode = 0;
  std::string holderQuery;
  int64_t named = 0;
};

// The variants of REQUEST, without duplicates and without the request itself.
std::vector<RequestVariant> variantsOf(const CorpusRequest& request);

}  // namespace mm::test
