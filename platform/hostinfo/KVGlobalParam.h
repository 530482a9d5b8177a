// KVGlobalParam: the installation's global parameters, one named value per
// row of the main file's OxGlobalParam table (the name compared without
// regard to case; bound, never spliced).
//
// Results: 0 when read; kNotFound (0x80001) when no parameter has the name;
// kNotANumber when an integer is asked of a value that is no whole 32-bit
// number; a database error code when the table cannot be read (logged).
// VALUE is left alone on every result but 0.
//
// Thread-safety: reentrant; each call reads through the thread's connection.
#pragma once

#include <string>

class DBtran;

class KVGlobalParam {
 public:
  static constexpr int kNotFound = 0x80001;
  static constexpr int kNotANumber = 0x80002;

  // The integer parameter NAME into VALUE.  TRAN is accepted as callers
  // pass it (null); the read runs on the thread's open transaction if any.
  static int get(const char* name, int& value, DBtran* tran = nullptr);
  // The parameter NAME as its text.
  static int get(const char* name, std::string& value, DBtran* tran = nullptr);
};
