// Whole requests through the host's entries, each beside the SQLite
// statements it runs (recorded from the request itself, replayed raw):
//   - the configuration categories, an XML request (0x0d000899) through the
//     dispatcher, by 1 and 8 threads;
//   - the get request of the media manager parameters, a binary request by
//     handler name, by 1 and 8 threads;
//   - library control operation 86 (mark library kLibrary fixed), a writing
//     binary request by handler name with a rights check, a transaction and
//     an audit record.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/msg/MessageClasses.h"
#include "platform/net/ElementRequestWriter.h"
#include "platform/net/MessageInfo.h"
#include "requests/HostRequest.h"
#include "requests/RequestData.h"
#include "support/BenchCase.h"

namespace mm::bench {
namespace {

using mm::net::DecodedReply;
using CheckedBy = std::string (*)(const std::vector<DecodedReply>&, const std::string&);

constexpr unsigned long long kCategoryList = 0x0d000899;
constexpr uint32_t kParametersReply = 8249;
constexpr uint32_t kParameterElement = 9136;
constexpr int kShownParameters = 107;  // of RequestData.cpp's 200
constexpr int kMarkFixed = 86;

HostRequest categoryList() { return HostRequest(kCategoryList, "", kOperator); }

std::string checkCategories(const std::vector<DecodedReply>&, const std::string& answer) {
  EVGui::MMConfigCatagoryResp response;
  if (response.unserialize(answer) != 0) return "the answer does not read: " + answer.substr(0, 200);
  const MessageList* list = response.findList(1);
  const size_t listed = list ? list->size() : 0;
  return listed == kConfigCategories ? "" : "the answer lists " + std::to_string(listed) + " categories";
}

HostRequest parametersGet() {
  return HostRequest("EvMediaMgr::onMsgGetMediaMgrParameters", kOperator, [](MessageInfo& info) {
    info.header.sequenceNumber = 77;
    info.setParameterWord(1, 0);
  });
}

std::string checkParameters(const std::vector<DecodedReply>& replies, const std::string&) {
  if (replies.size() != 1 || replies[0].replyType != kParametersReply) return "not one reply of type 8249";
  int shown = 0;
  for (const auto& e : replies[0].elements) shown += e.type == kParameterElement ? 1 : 0;
  return shown == kShownParameters ? "" : "the reply holds " + std::to_string(shown) + " parameters";
}

HostRequest markFixed() {
  return HostRequest("EvMediaMgr::onMsgLibraryControl", kOperator, [](MessageInfo& info) {
    ElementRequestWriter writer(info, 36, 0);
    writer.addInt32(4108, kLibrary);
    writer.addInt32(4001, kMarkFixed);
  });
}

std::string checkMarkFixed(const std::vector<DecodedReply>& replies, const std::string&) {
  const mm::net::DecodedElement* code = replies.size() == 1 ? replies[0].find(4001) : nullptr;
  const mm::net::DecodedElement* status = replies.size() == 1 ? replies[0].find(2051) : nullptr;
  if (code == nullptr || status == nullptr || code->i32() != kMarkFixed || status->i32() != 1)
    return "operation 86 was not answered with success";
  return "";
}

// A case serves the request MAKE builds (each thread its own) and checks it
// with CHECK; its raw counterpart replays the request's statements.
template <HostRequest (*Make)(), CheckedBy Check>
void Served(benchmark::State& state) {
  HostRequest request = Make();
  timeRequest(state, request, Check);
}

template <HostRequest (*Make)()>
void Replayed(benchmark::State& state) {
  HostRequest request = Make();
  timeRawRequest(state, request);
}

const bool kRegistered = [] {
  auto readThreads = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->UseRealTime();
  };
  registerCase("requests/config_list/categories", Served<categoryList, checkCategories>, Replayed<categoryList>)
      .options(readThreads)
      .goal(1.5)
      .threadGoal(8, 5.0);
  registerCase("requests/parameters_get/all_types", Served<parametersGet, checkParameters>,
               Replayed<parametersGet>)
      .options(readThreads)
      .goal(1.5)
      .threadGoal(8, 5.0);
  registerCase("requests/library_control/86_mark_fixed", Served<markFixed, checkMarkFixed>, Replayed<markFixed>)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->UseRealTime(); })
      .goal(1.5);
  return true;
}();

}  // namespace
}  // namespace mm::bench
