// CTMLocation: HMLocation rows by the place they name.
#include "platform/movement/CTMLocation.h"

#include "platform/movement/MovementErrors.h"

namespace {
// Resolves a kind and value pair to the id of an HMLocation row, adding the row on request. The
// work runs in stages inside one call(): it confirms that the library or export location exists,
// settles the row's Type, looks for a matching row and only then inserts. CTMPolicy::write relies
// on it for both the destination and the in-transit place.
constexpr int kShelfLibraryType = 8;
}

int CTMLocation::GetLocationId(int& id, int kind, int value, DBtran* tran, bool createMissing) {
  const char* tag = "CTMLocation::GetLocationId";
  if (kind == kKindNone) {
    id = 0;
    setDBError(mm::db::kOk);
    return 0;
  }
  const std::string what = "location of kind " + std::to_string(kind) + " [" + std::to_string(value) + "]";
  if (kind != kKindLibrary && kind != kKindExportLocation) {
    return fail(tag, mm::movement::kErrInvalidArgument, what + ": no such kind of location");
  }
  return call(tag, tran, [&]() -> int {
    mm::db::SqlResult r;
    // Type starts equal to the kind and changes only for shelf libraries: library 12 with
    // LibraryTypeId 8 is searched and stored as Type 4, Value 12.
    int type = kind;
    if (kind == kKindLibrary) {
      if (!exec(tag, "SELECT LibraryTypeId FROM MMLibrary WHERE LibraryId = ?1", {int64_t{value}}, r)) {
        return getErrorCode();
      }
      if (r.rows.empty()) return fail(tag, mm::movement::kErrInvalidArgument, what + ": no such library");
      if (mm::db::asInt(r.rows[0][0]) == kShelfLibraryType) type = kTypeShelfLibrary;
    } else {
      if (!exec(tag, "SELECT 1 FROM MMExportLocation WHERE ExportLocationId = ?1", {int64_t{value}}, r)) {
        return getErrorCode();
      }
      if (r.rows.empty()) return fail(tag, mm::movement::kErrInvalidExportLocation, what + ": no such export location");
    }
    // Several rows may name one place (made by other writers); the first is it.
    if (!exec(tag, "SELECT MIN(LocationId) FROM HMLocation WHERE Type = ?1 AND Value = ?2",
              {int64_t{type}, int64_t{value}}, r)) {
      return getErrorCode();
    }
    // MIN yields one row even when nothing matches, so rows[0] exists and a NULL in it means there
    // is no location yet.
    if (!mm::db::isNull(r.rows[0][0])) {
      id = static_cast<int>(mm::db::asInt(r.rows[0][0]));
      return 0;
    }
    if (!createMissing) return fail(tag, mm::movement::kErrInvalidArgument, what + ": no movement location");
    if (!exec(tag, "INSERT INTO HMLocation (Type, Value) VALUES (?1, ?2)", {int64_t{type}, int64_t{value}}, r)) {
      return getErrorCode();
    }
    id = static_cast<int>(r.lastInsertId);
    return 0;
  });
}
