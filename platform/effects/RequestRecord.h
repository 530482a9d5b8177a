// The rows behind Effects.h: recorded calls (PlatformRequests) and configured
// answers (PlatformAnswers), both in the platform file, so that a call is
// recorded whether or not the request's transaction on the main file
// commits.  Callers hand in texts that are already masked.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/effects/Effects.h"

namespace mm::effects {

struct RecordedResult {
  std::string result;  // outcomeName(...) or "running"
  int code = 0;
  std::string detail;
};

// Inserts one row; returns its id, or nothing with the reason in *error.
std::optional<int64_t> insertRequestRow(const Origin& origin, const std::vector<std::string>& arguments,
                                        const RecordedResult& result, std::string* error);

// Sets the result of row ID.  Returns false with the reason in *error when
// no row changed.
bool updateRequestRow(int64_t id, const RecordedResult& result, std::string* error);

// Why the calls' rows cannot be written: the platform file of the process
// database is read as it is (a process that only reads a copy it may not
// write); empty when they can.  Each call is then made and its record
// written to the log in their place (logRequestRow).
std::string requestRowsUnwritable();

// Writes the record that row would hold, of a call made while
// requestRowsUnwritable() gives WHY, as one log line in its place.
void logRequestRow(const Origin& origin, const std::vector<std::string>& arguments, const RecordedResult& result,
                   const std::string& why);

struct ConfiguredAnswer {
  int code = 0;
  std::string output;
};

// The answer configured for ORIGIN: exact target first, then the empty
// target.  FOUND is false when none is; false returned means the lookup
// failed, with the reason in *error.
bool findConfiguredAnswer(const Origin& origin, std::optional<ConfiguredAnswer>* found,
                          std::string* error);

}  // namespace mm::effects
