// The small database of the media agent information tests and the helpers
// that call their binary requests and read the replies.
//
//   users: 1 the administrator (host setting), 2 "operator" (may manage
//   media agent 11 only, so it sees that one), 3 "viewer" (no right);
//   client 11 "ma11" (display "MA eleven", network "ma11.example.test",
//   description "first agent", operating system 7 "Linux" on "x86_64",
//   release 16, version text "11 SP20"), a media agent, ready;
//   client 12 "ma12", a media agent, disabled (release 14);
//   client 13 "client13", no media agent;
//   client 20 "vc20", a virtual client with a proxy (client 30), no media
//   agent.
// No index pool: a media agent's index cache settings are the defaults
// until a test adds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "MediaAgentViewsFixture.h"
#include "platform/db/Database.h"
#include "platform/security/SecurityRights.h"
#include "support/ScopedBody.h"
#include "support/TestDb.h"

namespace mm::test {

class MediaAgentInfoTest : public DbTest {
 public:
  static constexpr int kAdmin = 1;
  static constexpr int kOperator = 2;
  static constexpr int kViewer = 3;
  static constexpr int kMediaAgent = 11;
  static constexpr int kDisabledMediaAgent = 12;
  static constexpr int kPlainClient = 13;

  // The rows above: those of the media agent views, with the hardware id
  // and name of the operating system, ma12's release and ma11's version.
  static void addRows(TestDb& db) {
    MediaAgentViewsTest::addRows(db);
    db.exec("UPDATE simOperatingSystem SET HardwareId = 9, HardwareName = 'x86_64' WHERE id = 7");
    db.exec("UPDATE APP_Client SET releaseId = 14 WHERE id = 12");
    db.insert("ClientProperty", {{"ClientId", kMediaAgent}, {"Name", std::string("VersionInfo")},
                                 {"Value", std::string("11 SP20")}});
  }

 protected:
  void SetUp() override { addRows(db); }

 public:
  // Calls the binary HANDLER ("EvMediaMgr::...") as USER with the parameter
  // WORDS (word 1 first); EDIT may change the request before it is sent.
  HostCallRun call(const char* handler, std::vector<unsigned int> words, int user = kAdmin,
                   const std::function<void(MessageInfo&)>& edit = {}, CBaseSecureSocket* session = nullptr) {
    return callHost(
        mgr, handler, user,
        [&](MessageInfo& info) {
          info.header.sequenceNumber = 77;
          for (size_t i = 0; i < words.size(); ++i) info.setParameterWord(i + 1, words[i]);
          if (edit) edit(info);
        },
        session);
  }

  // The elements of the one reply of RUN, which must be of REPLYTYPE,
  // without summary page elements.
  static std::vector<Element> elements(const HostCallRun& run, uint32_t replyType) {
    std::vector<Element> out;
    EXPECT_EQ(run.replies.size(), 1u);
    if (run.replies.size() != 1) return out;
    EXPECT_EQ(run.replies[0].replyType, replyType);
    for (const auto& e : run.replies[0].elements)
      if (e.type != 9310 && e.type != 9311) out.emplace_back(e.type, e.bytes);
    return out;
  }
  // The properties block of MEDIAAGENT (8091 as user 1); RESULT, when
  // given, is the handler's result.
  std::vector<Element> properties(int mediaAgent, bool* result = nullptr, CBaseSecureSocket* session = nullptr) {
    const HostCallRun run = call("EvMediaMgr::onMsgGetMediaAgentProperty",
                                 {0, static_cast<unsigned int>(mediaAgent)}, kAdmin, {}, session);
    if (result) *result = run.returned && run.result != 0;
    return elements(run, 8091);
  }
  static bool hasSummary(const HostCallRun& run) {
    return run.replies.size() == 1 && run.replies[0].find(9310) != nullptr;
  }
  static std::vector<uint32_t> types(const std::vector<Element>& elements) {
    std::vector<uint32_t> out;
    for (const auto& e : elements) out.push_back(e.first);
    return out;
  }
  static std::vector<std::string> all(const std::vector<Element>& elements, uint32_t type) {
    std::vector<std::string> out;
    for (const auto& e : elements)
      if (e.first == type) out.push_back(e.second);
    return out;
  }
  // The bytes of the first element of TYPE ("<none>" when there is none).
  static std::string first(const std::vector<Element>& elements, uint32_t type) {
    for (const auto& e : elements)
      if (e.first == type) return e.second;
    return "<none>";
  }
  static int32_t i32(const std::string& bytes, size_t offset = 0) {
    int32_t v = 0;
    if (bytes.size() >= offset + 4) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
  static std::string idText(int id, const std::string& text) { return words({id}) + text; }
  // The count of elements of TYPE.
  static size_t countOf(const std::vector<Element>& elements, uint32_t type) { return all(elements, type).size(); }

  void setRegistry(const char* section, const char* name, const std::string& value) {
    db.exec("DELETE FROM Registry WHERE Section = ?1 AND Name = ?2", {std::string(section), std::string(name)});
    db.insert("Registry", {{"Section", std::string(section)}, {"Name", std::string(name)}, {"Value", value}});
  }
  void setProperty(int client, const char* name, const std::string& value) {
    db.exec("DELETE FROM ClientProperty WHERE ClientId = ?1 AND Name = ?2", {int64_t{client}, std::string(name)});
    db.insert("ClientProperty", {{"ClientId", client}, {"Name", std::string(name)}, {"Value", value}});
  }

  EvMediaMgr mgr;
};

}  // namespace mm::test
