// The list of fuzz entry functions that the corpus replay test walks.  Each
// fuzz/<name>/target.cpp defines mm_fuzz_<name>; add its line here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace mm::fuzz {

using Entry = int (*)(const uint8_t*, size_t);

// Name of the folder under fuzz/ -> entry function.
const std::map<std::string, Entry>& targets();

}  // namespace mm::fuzz
