// IdxPool_t: one row of the table IdxPool, as IDXPoolDB fills and writes it.
// A layout contract with that class: fields, order and widths are fixed.
//
// Flags is 1 on pools made for an index cache profile; isShared is non-zero
// for a shared pool; AgeingDays, the pool's index retention, is set by the
// retention settings, never when a pool is made.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct IdxPool_t {
  int IdxPoolId = 0;
  char Description[513] = {};  // the pool's name
  int Flags = 0;
  int isShared = 0;
  int AgeingDays = 0;
};
