// Reading an XML response in mmhost: whether it is a generic error
// response (the response of a failed XML request, in any namespace).
//
// Thread-safety: plain functions.
#pragma once

#include <string>

namespace mm::host {

// True when TEXT is a generic response (KVGui, EVGui, TMMsg, App or Api)
// whose error code (field 1) is not 0; *CODE and *MESSAGE (field 2) are then
// set.  A generic response with code 0 reports no error.
bool isGenericError(const std::string& text, long long* code, std::string* message);

}  // namespace mm::host
