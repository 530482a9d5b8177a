// Whole requests through the host's entries, each beside the SQLite
// statements it runs (recorded from the request itself, replayed raw): the
// main read of each area, by 1 and 8 threads, and its main writes by one:
//   - the configuration categories (XML 0x0d000899) and the media manager
//     parameters get (binary, by handler name);
//   - the media of a library (kind 2 of the media group list), the library
//     list in XML (0x0d27012f), the storage pool list (XML 0x769697bf), the
//     media agent list, the deduplication engines report (XML 0x0da829cf)
//     and the media movement policy list;
//   - library control operation 86 (mark library kLibrary fixed), media
//     control operation 15 (a medium's description) and drive pool control
//     operation 15 (a drive pool's description), writing binary requests
//     with a rights check, a transaction and an audit record.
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
constexpr unsigned long long kLibraryListXml = 0x0d27012f;
constexpr unsigned long long kStoragePoolList = 0x769697bf;
constexpr unsigned long long kDedupEngines = 0x0da829cf;
constexpr uint32_t kParametersReply = 8249;
constexpr uint32_t kParameterElement = 9136;
constexpr uint32_t kMediaReply = 1045;
constexpr uint32_t kMediumElement = 2250;
constexpr uint32_t kMediaAgentListReply = 1021;
constexpr uint32_t kMediaAgentElement = 2048;
constexpr uint32_t kPolicyListReply = 1115;
constexpr uint32_t kOperationElement = 4001;
constexpr uint32_t kStatusElement = 2051;
constexpr int kMarkFixed = 86;
constexpr int kDescribe = 15;
constexpr int kLibraryMediaKind = 2;
constexpr int kDrivePool = 1;
constexpr int kDescribedMedium = 10001;

// The elements of TYPE in the one reply of REPLYTYPE, or -1 when the answer is
// not one such reply.
long long elementsOf(const std::vector<DecodedReply>& replies, uint32_t replyType, uint32_t type) {
  if (replies.size() != 1 || replies[0].replyType != replyType) return -1;
  long long n = 0;
  for (const auto& e : replies[0].elements) n += e.type == type ? 1 : 0;
  return n;
}

std::string expectElements(const std::vector<DecodedReply>& replies, uint32_t replyType, uint32_t type,
                           long long expected, const char* what) {
  const long long n = elementsOf(replies, replyType, type);
  if (n == expected) return "";
  return n < 0 ? std::string("not one reply of type ") + std::to_string(replyType)
               : "the reply lists " + std::to_string(n) + " " + what + ", not " + std::to_string(expected);
}

// An operation reply answering operation OPERATION with success.
std::string expectSuccess(const std::vector<DecodedReply>& replies, int operation) {
  const mm::net::DecodedElement* code = replies.size() == 1 ? replies[0].find(kOperationElement) : nullptr;
  const mm::net::DecodedElement* status = replies.size() == 1 ? replies[0].find(kStatusElement) : nullptr;
  if (code == nullptr || status == nullptr || code->i32() != operation || status->i32() != 1)
    return "operation " + std::to_string(operation) + " was not answered with success";
  return "";
}

// The items of list 1 of the XML answer read as RESPONSE.
template <class Response>
long long listed(const std::string& answer) {
  Response response;
  if (response.unserialize(answer) != 0) return -1;
  const MessageList* list = response.findList(1);
  return list ? static_cast<long long>(list->size()) : 0;
}

std::string expectListed(long long n, long long expected, const std::string& answer) {
  if (n == expected) return "";
  return n < 0 ? "the answer does not read: " + answer.substr(0, 200)
               : "the answer lists " + std::to_string(n) + ", not " + std::to_string(expected);
}

HostRequest lookup(const char* handler, int user, std::vector<unsigned long> words) {
  return HostRequest(handler, user, [words](MessageInfo& info) {
    info.header.sequenceNumber = 77;
    for (size_t k = 0; k < words.size(); ++k) info.setParameterWord(k + 1, static_cast<unsigned int>(words[k]));
  });
}

// The reads.
HostRequest categoryList() { return HostRequest(kCategoryList, "", kOperator); }
std::string checkCategories(const std::vector<DecodedReply>&, const std::string& answer) {
  return expectListed(listed<EVGui::MMConfigCatagoryResp>(answer),
                      countOf("SELECT COUNT(*) FROM MMConfigCategory WHERE nConfigSubSystemId <> 0"), answer);
}

HostRequest parametersGet() { return lookup("EvMediaMgr::onMsgGetMediaMgrParameters", kOperator, {0}); }
std::string checkParameters(const std::vector<DecodedReply>& replies, const std::string&) {
  return expectElements(replies, kParametersReply, kParameterElement,
                        countOf("SELECT COUNT(*) FROM MMConfigs WHERE bExposeInGUI <> 0"), "parameters");
}

HostRequest mediaList() {
  return lookup("EvMediaMgr::onMsgGetMediaForGroup", kAdmin, {0, 0, kLibrary, 0, kLibraryMediaKind});
}
std::string checkMediaList(const std::vector<DecodedReply>& replies, const std::string&) {
  return expectElements(replies, kMediaReply, kMediumElement,
                        countOf("SELECT COUNT(*) FROM MMMedia WHERE LibraryId = " + std::to_string(kLibrary)),
                        "media");
}

HostRequest libraryListXml() {
  return HostRequest(kLibraryListXml, "<EVGui_GetLibraryListWCReq libraryType=\"All\"/>", kAdmin);
}
std::string checkLibraryListXml(const std::vector<DecodedReply>&, const std::string& answer) {
  // Every library but those of the RP store type.
  return expectListed(listed<EVGui::GetLibraryListWCResp>(answer),
                      countOf("SELECT COUNT(*) FROM MMLibrary WHERE LibraryTypeId <> 10"), answer);
}

HostRequest storagePoolList() { return HostRequest(kStoragePoolList, "<Api_GetStoragePoolListReq/>", kAdmin); }
std::string checkStoragePools(const std::vector<DecodedReply>&, const std::string& answer) {
  const long long n = listed<Api::GetStoragePoolListResp>(answer);
  return n > 0 ? "" : expectListed(n, 1, answer);
}

HostRequest mediaAgentList() { return lookup("EvMediaMgr::onMsgGetMediaAgents", kAdmin, {0, 0, 0}); }
std::string checkMediaAgents(const std::vector<DecodedReply>& replies, const std::string&) {
  return expectElements(replies, kMediaAgentListReply, kMediaAgentElement,
                        countOf("SELECT COUNT(*) FROM MMHost h JOIN APP_Client c ON c.id = h.ClientId"),
                        "media agents");
}

HostRequest dedupEngines() {
  return HostRequest(kDedupEngines, "<EVGui_DDBEnginesReq flags=\"0\"><request propertyLevel=\"1\"/></EVGui_DDBEnginesReq>",
                     kAdmin);
}
std::string checkDedupEngines(const std::vector<DecodedReply>&, const std::string& answer) {
  return answer.find("<EVGui_DDBEnginesResp") == 0 || answer.find("EVGui_DDBEnginesResp") != std::string::npos
             ? ""
             : "not an engine list: " + answer.substr(0, 200);
}

HostRequest policyList() { return lookup("EvMediaMgr::onMsgGetMovementPolicyList", kAdmin, {0}); }
std::string checkPolicies(const std::vector<DecodedReply>& replies, const std::string&) {
  if (replies.size() != 1 || replies[0].replyType != kPolicyListReply) return "not one reply of type 1115";
  return replies[0].elements.size() > static_cast<size_t>(kExtraPolicies) ? "" : "too few policy elements";
}

// The writes.
HostRequest markFixed() {
  return HostRequest("EvMediaMgr::onMsgLibraryControl", kOperator, [](MessageInfo& info) {
    ElementRequestWriter writer(info, 36, 0);
    writer.addInt32(4108, kLibrary);
    writer.addInt32(kOperationElement, kMarkFixed);
  });
}
std::string checkMarkFixed(const std::vector<DecodedReply>& replies, const std::string&) {
  return expectSuccess(replies, kMarkFixed);
}

HostRequest describeMedium() {
  return HostRequest("EvMediaMgr::onMsgMediaControl", kOperator, [](MessageInfo& info) {
    ElementRequestWriter writer(info, 36, 0);
    writer.addInt32(4114, kDescribedMedium);
    writer.addText(8158, "off-site copy");
    writer.addInt32(kOperationElement, kDescribe);
  });
}
std::string checkDescribed(const std::vector<DecodedReply>& replies, const std::string&) {
  return expectSuccess(replies, kDescribe);
}

HostRequest describeDrivePool() {
  return HostRequest("EvMediaMgr::onMsgDrivePoolControl", kOperator, [](MessageInfo& info) {
    ElementRequestWriter writer(info, 36, 0);
    writer.addInt32(4108, kLibrary);
    writer.addInt32(8261, kDrivePool);
    writer.addText(8156, "the drives of the bench");
    writer.addInt32(kOperationElement, kDescribe);
  });
}
std::string checkPoolDescribed(const std::vector<DecodedReply>& replies, const std::string&) {
  return expectSuccess(replies, kDescribe);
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

template <HostRequest (*Make)(), CheckedBy Check>
void registerRead(const char* name) {
  registerCase(name, Served<Make, Check>, Replayed<Make>)
      .options([](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->UseRealTime();
      })
      .goal(1.5)
      .threadGoal(8, 5.0)
      .scalingGoal(8, 0.9);
}

template <HostRequest (*Make)(), CheckedBy Check>
void registerWrite(const char* name) {
  registerCase(name, Served<Make, Check>, Replayed<Make>)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->UseRealTime(); })
      .goal(1.5);
}

const bool kRegistered = [] {
  registerRead<categoryList, checkCategories>("requests/config_list/categories");
  registerRead<parametersGet, checkParameters>("requests/parameters_get/all_types");
  registerRead<mediaList, checkMediaList>("requests/media_list/library");
  registerRead<libraryListXml, checkLibraryListXml>("requests/library_list_xml/all");
  registerRead<storagePoolList, checkStoragePools>("requests/storage_pool_list/all");
  registerRead<mediaAgentList, checkMediaAgents>("requests/media_agent_list/all");
  registerRead<dedupEngines, checkDedupEngines>("requests/dedup_report/engines");
  registerRead<policyList, checkPolicies>("requests/movement_policy_list/all");
  registerWrite<markFixed, checkMarkFixed>("requests/library_control/86_mark_fixed");
  registerWrite<describeMedium, checkDescribed>("requests/media_control/15_description");
  registerWrite<describeDrivePool, checkPoolDescribed>("requests/drive_pool_control/15_description");
  return true;
}();

}  // namespace
}  // namespace mm::bench
