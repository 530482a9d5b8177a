// How a native body of a stored procedure or ad-hoc query is written: one
// function per body, opened at the start of a line by
//
//   MM_NATIVE_BODY(objectName) {
//     ... call.inputs, execSql(DbFile::Main, ...), call.rows.push_back(...) ...
//     return 0;
//   }
//
// or, for a body that only reads, MM_NATIVE_READ_BODY(objectName) { ... }
// in a file of db/sqlite/native/ (bodies that need only the data layer) or
// platform/bodies/ (bodies that build or read message classes).  The build
// collects every such line of a folder into a generated list that registers
// the bodies under their object names before main runs (cmake/NativeBodyList.cmake);
// nothing else registers them.
//
// A native body runs inside a savepoint of the thread's open transaction, or
// inside a BEGIN IMMEDIATE of its own when none is open: what it wrote is kept
// when it returns 0 or 100 and undone for any other code, which reaches the
// caller unchanged (set call.error to say why).  Its statements go through
// execSql(DbFile::Main, ...) and binding objects, which join that savepoint.
// A reading body runs without either, so without the write turn; any write
// it tries fails.
#pragma once

#include <cstddef>

#include "platform/db/BodyRegistry.h"
#include "platform/db/SqlExec.h"

#define MM_NATIVE_BODY(name) int mmNativeBody_##name([[maybe_unused]] ::mm::db::NativeCall& call)
// A body that only reads, opened the same way; it is registered as reading
// only and runs as BodyRegistry.h says.
#define MM_NATIVE_READ_BODY(name) MM_NATIVE_BODY(name)

namespace mm::db {

struct NativeBodyEntry {
  const char* name;
  NativeBody body;
  BodyAccess access;
};

// One generated list: the bodies of FOLDER (relative to the source root).
struct NativeBodyList {
  const char* folder;
  const NativeBodyEntry* items;
  size_t count;
};

// Registers every body of LIST; returns true (for a static initializer).
bool registerNativeBodies(NativeBodyList list);

// The generated list of db/sqlite/native/.
NativeBodyList dataLayerNativeBodies();

// What a body returns when its statement R failed: R's code, with R's error
// kept in CALL as the reason.
//
//   if (!r.ok()) return mm::db::failedWith(call, r);
inline int failedWith(NativeCall& call, const SqlResult& r) {
  call.error = r.error;
  return r.code;
}

}  // namespace mm::db
