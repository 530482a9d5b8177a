// Test-only hook: called each time the XML reader of the message framework
// (XmlCodec.cpp, for VLMessageBase::unserialize and XMLDecoder) takes an
// attribute's value into a field of the message it reads (a scalar field of
// a declared class, an item of a list of numbers or texts, a field of an
// untyped message), with the element's name, the attribute's name and the
// value as read (its references replaced), on the reading thread: a test
// can tell which attributes a request's text gave its handler (the oracles
// vary each value read that names an entity).  Attributes no field takes
// are no read.  Null (the default) removes the hook; each attribute then
// only loads it.
//
// Thread-safety: the hook and its context are swapped atomically; a test
// sets the hook before the requests it watches and removes it after them.
#pragma once

namespace mm::msg::test {

using AttributeReadHook = void (*)(void* context, const char* element, const char* attribute, const char* value);
void setAttributeReadHook(AttributeReadHook hook, void* context);

}  // namespace mm::msg::test

namespace mm::msg::detail {

// Runs the hook, when one is set, for the value VALUE of ATTRIBUTE of
// ELEMENT, taken into a field.
void noteAttributeRead(const char* element, const char* attribute, const char* value);

}  // namespace mm::msg::detail
