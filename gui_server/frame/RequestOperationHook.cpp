// The test-only operation hook (RequestOperationHook.h).
#include "gui_server/frame/RequestOperationHook.h"

#include "platform/db/HookSlot.h"

namespace {

mm::db::HookSlot<mm::request::test::OperationHook> g_hook;

}  // namespace

namespace mm::request::test {

void setOperationHook(OperationHook hook, void* context) { g_hook.set(hook, context); }

}  // namespace mm::request::test

namespace mm::request::detail {

void atOperationElement(unsigned int operation) { g_hook.call(operation); }

}  // namespace mm::request::detail
