// Test-only hook: called each time a handler reads a value of an element of
// its request through the element view (RequestElements.h: a 32-bit word, a
// 64-bit value, an id, a value, a text) or through a state of its own that
// keeps the element's bytes (noteElementRead), on the reading thread, so
// that a test can tell which elements, and which parts of them, a request's
// handler read (the oracles vary each value read that names an entity).
// The raw bytes (data(), bytes()) are no read here: a handler that copies an
// element whole into a state of its own notes the reads it makes there.
// Null (the default) removes the hook; each read then only loads it.
//
// Thread-safety: the hook and its context are swapped atomically; a test
// sets the hook before the requests it watches and removes it after them.
// The hook may run on any thread that reads elements (a request's workers
// too).
#pragma once

#include <cstddef>
#include <string_view>

namespace mm::request::test {

// How a value was read: one 32-bit word, a 64-bit value, a text up to its
// NUL.
enum class ReadForm { Word32, Word64, Text };

// TYPE: the element's type; OFFSET: the byte the value starts at; VALUE: the
// bytes read (four or eight, zeros for bytes past the element, or the text).
using ElementReadHook = void (*)(void* context, unsigned int type, ReadForm form, size_t offset,
                                 std::string_view value);
void setElementReadHook(ElementReadHook hook, void* context);

}  // namespace mm::request::test

namespace mm::request::detail {

// Runs the read hook, when one is set, for a value read of an element of
// TYPE (0: a view that does not know its element, which notes nothing).
void noteElementRead(unsigned int type, test::ReadForm form, size_t offset, std::string_view value);

}  // namespace mm::request::detail
