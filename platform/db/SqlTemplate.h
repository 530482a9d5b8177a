// Translation of printf-style T-SQL fragments (where clauses, SET lists,
// procedure argument texts, query batches) into SQLite statement text with
// bound parameters.
//
// Conversions: %d %i %u %ld %lld %lu %llu (and h forms) become integer
// parameters, %f %g real ones; a quoted literal holding conversions ('%s',
// N'%s', '%d', 'x%sy'; %b inside a literal takes a text as %s does) becomes
// one text parameter; a bare %s is accepted only
// when its argument is a comma-separated list of integers, expanded to integer
// parameters.  Anything else (an unknown conversion, flags or widths, too few
// arguments, an argument of the wrong kind) is refused.
//
// In clauses, T-SQL forms that SQLite does not speak pass through a fixed
// rewrite table: table hints (WITH (NOLOCK), (READUNCOMMITTED), ...) dropped,
// N'...' literals made plain, "< >" closed up, ISNULL/LEN/GETDATE mapped;
// parameter markers, variables, comments and statement separators outside
// literals are refused.  Batches (query texts) are not run, only formatted.
//
// The formatted T-SQL text (arguments written in, quotes in text arguments
// doubled) is kept for logs and tests.  A null text argument is taken as ""
// and logged.  Each distinct fragment is parsed once and cached.
//
// Thread-safety: may be called from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DbResult.h"
#include "platform/db/FmtArg.h"
#include "platform/db/SqlValue.h"

namespace mm::db {

enum class FragmentUse { Clause, Batch };

struct FragmentSkeleton;

struct Fragment {
  int code = kOk;     // kOk or kErrRefused
  std::string error;  // why it was refused
  std::string sql;    // Clause: SQLite text with :pN parameters
  std::vector<std::pair<std::string, SqlValue>> params;  // Clause: parameter name -> value
  // The formatted T-SQL text: read it through formattedText, since a refill
  // (retranslateFragment) writes it only when it is asked for.
  std::string tsql;
  bool tsqlBehind = false;  // tsql not written yet for the values of the last refill
  std::vector<SqlValue> inputs;  // Batch: every argument, in order
  // A clause with a fixed number of parameters: what it was translated from
  // (retranslateFragment).
  std::shared_ptr<const FragmentSkeleton> skeleton;
  int firstParam = 0;
};

// Translates FMT with ARGS; parameters are numbered from FIRSTPARAM (:pN).
// TAG names the caller in log lines (a refusal and a null text each log one).
Fragment translateFragment(const char* fmt, const FmtArg* args, size_t count, FragmentUse use, int firstParam,
                           const char* tag);
// The same for a clause, into F: when F was translated from the same text
// and first parameter (a keyed lookup repeated with new values), only the
// values are written again, in F's own storage, and the T-SQL text when it
// is asked for.
void retranslateFragment(Fragment& f, const char* fmt, const FmtArg* args, size_t count, int firstParam,
                         const char* tag);
// F's formatted T-SQL text (written from its values first when a refill left it behind).
const std::string& formattedText(Fragment& f);
// True when retranslateFragment refills F in place for FMT and FIRSTPARAM
// (F is a clause translated from the same text with the same numbering).
bool refillsInPlace(const Fragment& f, const char* fmt, int firstParam);

}  // namespace mm::db
