// How a name names an export location, for every look-up that turns one
// into a location: the location whose stored name is the name as given,
// letter case and all; else, the names comparing without regard to case
// (as the column does, and as a new or renamed location's name is kept
// apart from every other), the first such location by id.  So when two
// stored names differ in case alone, each names its own location, and the
// look-up that asks the right on a location and the one that acts on it
// reach the same one.  Spaces are part of the name: " Vault " names no
// location called "Vault".
//
// Thread-safety: constants only.
#pragma once

namespace mm::movement {

// ?1 the name; one row: the location's id, none when it names none.
inline constexpr char kExportLocationIdByName[] =
    "SELECT ExportLocationId FROM MMExportLocation WHERE ExportLocation = ?1"
    " ORDER BY ExportLocation = ?1 COLLATE BINARY DESC, ExportLocationId LIMIT 1";

}  // namespace mm::movement
