// The test-only attribute read hook (XmlReadHook.h).
#include "platform/msg/XmlReadHook.h"

#include "platform/db/HookSlot.h"

namespace {

mm::db::HookSlot<mm::msg::test::AttributeReadHook> g_hook;

}  // namespace

namespace mm::msg::test {

void setAttributeReadHook(AttributeReadHook hook, void* context) { g_hook.set(hook, context); }

}  // namespace mm::msg::test

namespace mm::msg::detail {

void noteAttributeRead(const char* element, const char* attribute, const char* value) {
  g_hook.call(element, attribute, value);
}

}  // namespace mm::msg::detail
