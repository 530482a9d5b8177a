// The test-only operation hook (RequestOperationHook.h).
#include "gui_server/frame/RequestOperationHook.h"

#include <atomic>

namespace {

std::atomic<mm::request::test::OperationHook> g_hook{nullptr};
std::atomic<void*> g_context{nullptr};

}  // namespace

namespace mm::request::test {

void setOperationHook(OperationHook hook, void* context) {
  g_hook.store(nullptr);
  g_context.store(context);
  g_hook.store(hook);
}

}  // namespace mm::request::test

namespace mm::request::detail {

void atOperationElement(unsigned int operation) {
  if (const mm::request::test::OperationHook hook = g_hook.load()) hook(g_context.load(), operation);
}

}  // namespace mm::request::detail
