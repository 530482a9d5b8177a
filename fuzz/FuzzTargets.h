// The list of fuzz entry functions that the corpus replay test walks.  Each
// fuzz/<name>/target.cpp defines mm_fuzz_<name>; add its line here.  The
// request targets also give what they feed, so a test checks that every
// registered handler and request type code is among it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mm::fuzz {

using Entry = int (*)(const uint8_t*, size_t);

// Name of the folder under fuzz/ -> entry function.
const std::map<std::string, Entry>& targets();

// The binary handlers of the host_call target ("EvMediaMgr::onMsg..."), in
// the order its inputs name them (byte 0).
std::vector<std::string> hostCallHandlers();

// The XML request type codes of the xml_request target, in the order its
// inputs name them (byte 0).
std::vector<unsigned long long> xmlRequestCodes();

// mmhost's arguments (without the program's name) that send the request of
// a host_call input to the database DB, with *USER set to the input's user;
// empty for an input too short to name a request.
std::vector<std::string> hostCallCommandLine(const uint8_t* data, size_t size, const std::string& db, int* user);
// The same for an xml_request input, whose request text goes in the file
// REQUESTFILE: *TEXT is set to that text.
std::vector<std::string> xmlRequestCommandLine(const uint8_t* data, size_t size, const std::string& db,
                                               const std::string& requestFile, int* user, std::string* text);

}  // namespace mm::fuzz
