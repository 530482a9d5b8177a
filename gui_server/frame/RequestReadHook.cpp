// The test-only element read hook (RequestReadHook.h).
#include "gui_server/frame/RequestReadHook.h"

#include "platform/db/HookSlot.h"

namespace {

mm::db::HookSlot<mm::request::test::ElementReadHook> g_hook;

}  // namespace

namespace mm::request::test {

void setElementReadHook(ElementReadHook hook, void* context) { g_hook.set(hook, context); }

}  // namespace mm::request::test

namespace mm::request::detail {

void noteElementRead(unsigned int type, test::ReadForm form, size_t offset, std::string_view value) {
  if (type != 0) g_hook.call(type, form, offset, value);
}

}  // namespace mm::request::detail
