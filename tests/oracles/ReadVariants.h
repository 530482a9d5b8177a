// Variants of a corpus request made from what its served run read
// (RunReads.h), in place of a list of the elements that name entities:
// each value a handler read of a binary element, each attribute value its
// XML text gave a field, and each column value of a row of the main file
// its statements read, that equals the id or a name of a stored entity of
// a kind the rights layer asks about (StoredEntities.h), is pointed at an
// entity of that kind the user holds no right on:
//   - a number read: the number made that entity's id (in every argument or
//     attribute of the request that holds it where it was read);
//   - a text read: the text made that entity's name, and each other name it
//     has (a client's host name); and where the text follows, in one
//     element, an id read that names an entity, or is an attribute of a
//     name beside such an id, the text made the names of an entity of the
//     id's kind the user holds no right on (a new name that is another
//     entity's name or host name);
//   - a column of a row read that names a kind by its name (a "LibraryId"
//     of another table's row) or holds an entity's name: that row of the
//     database changed before the run to name the entity (its id, or its
//     name), the row's own id and names left as they are; the rights tables
//     are never changed.
// An operation code (the operation element, an attribute of an operation)
// names no entity and is not varied.
// Each variant names the entity it points at by its holders (the rights
// that cover it), so that the users holding them are run too.
//
// Thread-safety: one thread (reads the database as built).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "oracles/RequestVariants.h"
#include "oracles/RunReads.h"
#include "oracles/StoredEntities.h"

namespace mm::test {

// Whether the user the variants are made for holds a right on the entity
// of entity code CODE and id ID (a right on every entity of its kind too).
using HoldsRight = std::function<bool(int code, int64_t id)>;

// The variants of REQUEST from READS, a run of it on DB (its database as
// built, whose entities are ENTITIES) by a user for whom HOLDS answers;
// VARIED gets the sites of the request they changed.  ERROR gets a failure
// to read DB.
std::vector<RequestVariant> readVariantsOf(const CorpusRequest& request, const RunReads& reads,
                                           const StoredEntities& entities, const HoldsRight& holds,
                                           const std::string& db, VariedSites& varied, std::string& error);

}  // namespace mm::test
