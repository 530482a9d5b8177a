// Test-only hook: called each time an element walk of a request
// (RequestElements.h) reaches an operation element (4001), with the
// operation code it holds, on the walking thread, so that a test can tell
// which operation of a request made each change (the oracles of fuzz/oracles
// note, per written row, the operation its thread last reached).  A handler
// applies an operation when its walk meets the operation element, so what the
// thread writes from there until the next one is that operation's.  Null (the
// default) removes the hook; the walk then only compares the element's type.
//
// Thread-safety: the hook and its context are swapped atomically; a test
// sets the hook before the requests it watches and removes it after them.
#pragma once

namespace mm::request::test {

using OperationHook = void (*)(void* context, unsigned int operation);
void setOperationHook(OperationHook hook, void* context);

}  // namespace mm::request::test

namespace mm::request::detail {

// The operation element of the request's element walks.
inline constexpr unsigned int kOperationElementType = 4001;

// Runs the operation hook, when one is set, with OPERATION.
void atOperationElement(unsigned int operation);

}  // namespace mm::request::detail
