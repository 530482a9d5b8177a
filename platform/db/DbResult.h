// Result codes of the data-access layer.  SQLite's own codes never leave the
// layer: a row is 0, the end of the rows 100, anything else one of the error
// codes below, whose text the object that returned it gives (getErrorStr).
#pragma once

namespace mm::db {

inline constexpr int kOk = 0;
inline constexpr int kNoData = 100;

inline constexpr int kErrStatement = -1;      // the database refused or failed a statement
inline constexpr int kErrBusy = -2;           // the database stayed locked past the busy time-out
inline constexpr int kErrConstraint = -3;     // a key, unique or check constraint was violated
inline constexpr int kErrRefused = -4;        // a SQL fragment or argument was refused before it ran
inline constexpr int kErrNoRowChanged = -5;   // an update or delete matched no row
inline constexpr int kErrTranEnded = -6;      // the transaction was already ended by an enclosing one
inline constexpr int kErrWrongConnection = -7;  // a write through a connection that may not write now
inline constexpr int kErrInjected = -8;       // a failure made by the test fault hook
inline constexpr int kErrNoBody = -9;         // no body is registered under the object's name
inline constexpr int kErrNotOpen = -10;       // no database is open
inline constexpr int kErrMisuse = -11;        // the call does not fit the object's state (REQUIRES broken)
inline constexpr int kErrReopened = -12;      // the database was reopened (or closed) while the transaction was open
inline constexpr int kErrSchema = -13;        // a database file of a newer schema version, or not of ours
inline constexpr int kErrReadOnly = -14;      // a database file the process may not write
inline constexpr int kErrRightsWithdrawn = -15;  // a right the request was granted was taken away meanwhile

// A fixed text for CODE ("no more rows", "statement failed", ...).
const char* resultText(int code);

}  // namespace mm::db
