// Databases of ours as earlier builds left them, made from today's schema
// (platform/db/SchemaVersion.h): a fixture for the steps that bring them
// forward, with no build of an earlier tree.  Each file is read and written
// on a connection of its own, as another program would.
//
// Thread-safety: plain functions; call them while the process database is
// not the database they change.
#pragma once

#include <string>

namespace mm::test {

// Turns the database PATH (both files, of today's schema, made by
// installSchema or mmhost init) into one that a build before schema versions
// were stored made at VERSION: the tables that later steps create are
// dropped, and no version is stored.  A failure fails the test.
// REQUIRES: VERSION is 0 or 1 (every file from version 1 on stores it).
void makeUnversionedDatabase(const std::string& path, int version);

// The schema version that FILE stores (0: none); -1 when it cannot be read.
int storedSchemaVersion(const std::string& file);
// Stores VERSION as FILE's schema version; a failure fails the test.
void storeSchemaVersion(const std::string& file, int version);

}  // namespace mm::test
