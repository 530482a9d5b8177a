// Walking the elements of a binary request of 200 elements (ids, 64-bit
// values, names and id-and-name pairs, as list requests carry them) with
// MessageWalker and its copy buffer, against a plain loop that reads each
// element's type and length and copies its data with the same bounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/net/ElementRequestWriter.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/MessageWalker.h"
#include "support/BenchCase.h"

namespace mm::bench {
namespace {

constexpr unsigned kElements = 200;
constexpr unsigned long kCopySize = 4104;

// The request, built once (the walker takes its body as writable but only
// reads it); null, with the case skipped, when an element did not fit.
MessageInfo* request(benchmark::State& state) {
  static const std::unique_ptr<MessageInfo> info = [] {
    auto built = std::make_unique<MessageInfo>();
    ElementRequestWriter writer(*built, 1, 77);
    bool fits = true;
    for (unsigned i = 0; i < kElements && fits; ++i) {
      switch (i % 4) {
        case 0: fits = writer.addInt32(1, static_cast<int32_t>(i)); break;
        case 1: fits = writer.addInt64(2, 1700000000LL + i); break;
        case 2: fits = writer.addText(3, "library-" + std::to_string(i) + "-drive-pool"); break;
        default: fits = writer.addIdText(4, static_cast<int32_t>(i), "BC" + std::to_string(100000 + i) + "L6"); break;
      }
    }
    if (!fits) built.reset();
    return built;
  }();
  if (info == nullptr) failBeforeLoop(state, "the request does not fit its body");
  return info.get();
}

uint64_t walk(MessageInfo& info, char* buffer) {
  MessageWalker walker;
  walker.setBuffer(info.body, MessageInfo::kBodyCapacity, buffer, kCopySize, info.header.elementCount, false);
  unsigned int type = 0, length = 0;
  uint64_t sum = 0;
  for (char* data = walker.getFirst(&type, &length); data; data = walker.getNext(&type, &length))
    sum += type + length + static_cast<unsigned char>(data[0]);
  return sum;
}

uint64_t walkRaw(const MessageInfo& info, char* buffer) {
  const char* at = info.body;
  const char* end = info.body + MessageInfo::kBodyCapacity;
  uint64_t sum = 0;
  for (unsigned i = 0; i < info.header.elementCount; ++i) {
    if (end - at < 8) break;
    uint32_t type, length;
    std::memcpy(&type, at, 4);
    std::memcpy(&length, at + 4, 4);
    at += 8;
    if (length > static_cast<size_t>(end - at) || length >= kCopySize) break;
    std::memcpy(buffer, at, length);
    buffer[length] = '\0';
    at += length;
    sum += type + length + static_cast<unsigned char>(buffer[0]);
  }
  return sum;
}

void WalkRequest(benchmark::State& state) {
  MessageInfo* info = request(state);
  if (info == nullptr) return;
  static char buffer[kCopySize];
  if (walk(*info, buffer) != walkRaw(*info, buffer)) {
    failBeforeLoop(state, "the walker and the plain loop see different elements");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(walk(*info, buffer));
  state.SetItemsProcessed(state.iterations() * kElements);
}

void WalkRequestRaw(benchmark::State& state) {
  const MessageInfo* info = request(state);
  if (info == nullptr) return;
  static char buffer[kCopySize];
  for (auto _ : state) benchmark::DoNotOptimize(walkRaw(*info, buffer));
  state.SetItemsProcessed(state.iterations() * kElements);
}

const bool kRegistered = [] {
  registerCase("net/walk_request/200_elements", WalkRequest, WalkRequestRaw)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); });
  return true;
}();

}  // namespace
}  // namespace mm::bench
