// The generic error response of XML requests: the one the library answers
// when a handler fails without an answer of its own, and recognising one
// (a failed request, for the host and the tests).
//
// Thread-safety: plain functions.
#pragma once

#include <string>

namespace mm::xmlfailure {

// The error of a request whose handler failed without an answer of its
// own: EV_E_MM_REQ_FAILED, "Request failed.".
inline constexpr int kRequestFailed = 157;

// The text of kRequestFailed in LOCALE ("Request failed."): the generic
// response's text, and a binary request's plain failure when its handler
// threw.
std::string requestFailedText(unsigned long locale);

// The generic error response of the namespace of TYPECODE's top byte
// (EVGui's for a namespace that has none, and for 0) with error CODE and
// TEXT.  Empty when it cannot be serialized.
std::string genericError(unsigned long long typeCode, long long code, const std::string& text);

// True when TEXT is a generic response (KVGui, EVGui, TMMsg, App or Api)
// whose error code (field 1) is not 0; *CODE and *MESSAGE (field 2) are then
// set (when not null).  A generic response with code 0 reports no error.
bool isGenericError(const std::string& text, long long* code, std::string* message);

// Adds WORDS to the error text of TEXT, a response of a declared class, in
// its error part: the response itself when it is a generic response, else
// its first field of an error part's class (EVGui::ErrorInfo,
// MediaManager::QErrorMsg or a generic response), made when unset; after
// the text the part holds, its code left as the handler set it.  False
// (TEXT unchanged) when TEXT does not read as such a response, has no error
// part, or cannot be written again.
bool addToErrorPart(std::string& text, const std::string& words);

}  // namespace mm::xmlfailure
