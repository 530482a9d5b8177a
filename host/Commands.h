// The three commands of mmhost.  Each returns the exit status: kExitDone,
// kExitFailed (the request failed or was refused, or the database could not
// be used), or kExitParse (thrown as ParseError before anything is opened,
// and turned into that status by hostMain).
//
// Thread-safety: one command per process, on the main thread.
#pragma once

#include <ostream>

#include "host/CommandLine.h"

namespace mm::host {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitParse = 2;

// Creates the schema of both database files, or keeps an existing database
// of ours, bringing one of an earlier schema forward; then stores the host
// settings given.
int runInit(const Options& options, std::ostream& out, std::ostream& err);
// Runs one XML request and prints the response text.
int runXml(const Options& options, std::ostream& out, std::ostream& err);
// Runs one binary request and prints the decoded reply.
int runBin(const Options& options, std::ostream& out, std::ostream& err);

// Parses ARGV and runs the command; never throws.
int hostMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace mm::host
