// The media agents request (0x1e9a84f3) on the database of
// MediaAgentViewsFixture.h: the kinds, the Domion and user the readers get
// (the request-user rule), the scale-out candidates, and the full
// information in list mode (every media agent the user sees) and single
// mode (one media agent, its settings, index caches and delayed end of
// maintenance).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MediaAgentViewsFixture.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/LogSink.h"
#include "platform/security/RequestUser.h"

namespace {

using mm::request::locText;
using mm::test::ScopedBody;

constexpr unsigned long long kMediaAgents = 0x1e9a84f3;
const char kPowerInfoNotRead[] = "Failed to get cloud vm power management info for media agent from DB";

// A media agents request, built by its parts:
//   Ask().kind(0).agent(11)
struct Ask {
  // An empty optional leaves the field out of the request, which is not the same as sending 0:
  // Ask() without a kind is refused, while kind(0) asks for the full information.
  std::optional<long long> kind_;
  std::optional<long long> domion_;
  bool header_ = true;
  std::optional<long long> user_;   // the header's user
  std::optional<long long> agent_;  // single mode: the association's media agent
  bool emptyAssociations_ = false;

  Ask& kind(long long k) { kind_ = k; return *this; }
  Ask& domion(long long d) { domion_ = d; return *this; }
  Ask& noHeader() { header_ = false; return *this; }
  Ask& user(long long u) { user_ = u; return *this; }
  Ask& agent(long long a) { agent_ = a; return *this; }
  Ask& emptyAssociations() { emptyAssociations_ = true; return *this; }
};

// Tests describe a request with Ask, send it through ask(), which returns the dispatcher's answer
// as text, and pick that text apart with status(), ids() or only(). Each of these parses the text
// again, so they can be used on the same answer in any order.
class MediaAgentViewsRequest : public mm::test::MediaAgentViewsTest {
 protected:
  std::string ask(const Ask& a, int sender = kAdmin) {
    App::GetMediaAgentsRequest request;
    if (a.kind_) request.setInt(3, *a.kind_);
    if (a.domion_) request.object(1)->setInt(0, *a.domion_);
    // The header's user is sent only along with the header, so noHeader() also drops a user set on
    // the same Ask.
    if (a.header_) {
      VLMessageBase* header = request.object(0);
      if (a.user_) header->object(1)->setInt(0, *a.user_);
      header->object(2)->setInt(0, 0);
    }
    // Naming an agent selects single mode and takes precedence over emptyAssociations(). The id
    // travels in field 124 of a generic entity inside the association list.
    if (a.agent_) {
      KvEntities::GenericEntity entity;
      entity.setInt(124, *a.agent_);
      request.object(4)->list(1)->append(entity);
    } else if (a.emptyAssociations_) {
      // Called for its side effect: asking for the object creates it. The request then carries an
      // association part without an entity, which is treated as single mode and refused, not
      // answered as a list.
      request.object(4);
    }
    return dispatch(kMediaAgents, request, sender);
  }
  static App::GetMediaAgentsResponse response(const std::string& text) {
    return read<App::GetMediaAgentsResponse>(text);
  }
  // The status of a response (code, text); code -99 when it has none.
  static std::pair<long long, std::string> status(const std::string& text) {
    const auto r = response(text);
    const VLMessageBase* s = r.findObject(2);
    // -99 keeps a missing status apart from code 0. The difference matters: a successful scale-out
    // request answers code 0, while a successful list request carries no status at all.
    if (s == nullptr) return {-99, std::string()};
    return {s->getInt(1), s->getText(2)};
  }
  // The media agent ids of a response, in order.
  static std::vector<long long> ids(const std::string& text) {
    // A missing list and an empty one both give an empty vector, so a test that must tell them
    // apart has to look at the response itself.
    std::vector<long long> out;
    const auto r = response(text);
    if (const MessageList* list = r.findList(1))
      for (const VLMessageBase& m : *list) out.push_back(m.findObject(1)->getInt(0));
    return out;
  }
  // The one record of a single-mode answer.
  static App::MediaAgentInfo only(const std::string& text) {
    const auto r = response(text);
    App::MediaAgentInfo out;
    const MessageList* list = r.findList(1);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns one. The test therefore runs on, and the check below keeps at(0)
    // off an empty list; the caller then gets a blank record.
    EXPECT_TRUE(list != nullptr && list->size() == 1) << text;
    if (list != nullptr && !list->empty()) static_cast<VLMessageBase&>(out) = list->at(0);
    return out;
  }
  void setProperty(int client, const std::string& name, const std::string& value) {
    db.exec("INSERT OR REPLACE INTO ClientProperty (ClientId, Name, Value) VALUES (?1, ?2, ?3)",
            {int64_t{client}, name, value});
  }
};

TEST_F(MediaAgentViewsRequest, KindsOtherThanZeroAndOneAreRefusedWithCodeOne) {
  const std::string refused = locText(0x3e0004ea, 1);
  // The first Ask has no kind at all and is refused like an unknown one; there is no default kind.
  for (const Ask& a : {Ask(), Ask().kind(2), Ask().kind(-1)}) {
    const std::string text = ask(a);
    EXPECT_EQ(status(text), std::make_pair(1LL, refused));
    EXPECT_TRUE(ids(text).empty());
  }
  // Not const, since dispatchXml replaces the request text with the answer. Here even an
  // unreadable request gets a proper response with code 1.
  std::string unreadable = "<App_GetMediaAgentsRequest";
  mm::test::dispatchXml(mgr, kMediaAgents, kAdmin, unreadable);
  EXPECT_EQ(status(unreadable), std::make_pair(1LL, locText(0x23000452, 1)));
}

TEST_F(MediaAgentViewsRequest, ScaleOutReaderGetsTheDomionAndTheUserUnderWay) {
  // The body answers the Domion and user it was given.
  const ScopedBody body("MMGetMediaAgentsForScaleoutConfiguration",
                        "SELECT ?1, 'user' || ?2, 3, 'display' WHERE ?1 <> 9");
  struct Case {
    const char* name;
    Ask ask;
    long long domion;
  };
  // A missing, zero or negative Domion becomes 2, and only a positive one is passed on. The user
  // is the sender in all cases, whether the header is missing, names no one or names the sender.
  // Domion 2 and user 2 (kOperator) are equal by coincidence: the first shows up in entity field
  // 0, the second in the name "user2".
  const Case cases[] = {
      {"no Domion", Ask().kind(1), 2},
      {"Domion 0", Ask().kind(1).domion(0), 2},
      {"Domion -5", Ask().kind(1).domion(-5), 2},
      {"Domion 7", Ask().kind(1).domion(7), 7},
      {"header without a user", Ask().kind(1), 2},
      {"no header", Ask().kind(1).noHeader(), 2},
      {"header naming the sender", Ask().kind(1).user(kOperator), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = ask(c.ask, kOperator);
    EXPECT_EQ(status(text), std::make_pair(0LL, std::string()));
    const auto r = response(text);
    // The list and its size are asserted, not just expected, because the lines below reach
    // straight into the first record.
    ASSERT_NE(r.findList(1), nullptr);
    ASSERT_EQ(r.findList(1)->size(), 1u);
    const VLMessageBase* entity = r.findList(1)->at(0).findObject(1);
    EXPECT_EQ(entity->getInt(0), c.domion);
    EXPECT_EQ(entity->getText(1), "user2");
    EXPECT_EQ(entity->getText(6), "display");
    EXPECT_FALSE(r.findList(1)->at(0).isSet(2));  // the disk count is dropped
  }
  // No rows: an empty list and code 0.
  const std::string none = ask(Ask().kind(1).domion(9));
  // Domion 9 is the value the body's WHERE clause filters out.
  EXPECT_TRUE(ids(none).empty());
  EXPECT_EQ(status(none), std::make_pair(0LL, std::string()));
}

TEST_F(MediaAgentViewsRequest, HeaderNamingAnotherUserIsRefused) {
  // The low 32 bits of 2^32 + 2 are 2, the sender's own id, so a comparison made after narrowing
  // would wrongly accept it. Naming the administrator must not lend the operator that user's view.
  for (const long long named : {static_cast<long long>(kAdmin), (1LL << 32) + kOperator, -1LL}) {
    SCOPED_TRACE(named);
    mm::log::Capture capture;
    const std::string text = ask(Ask().kind(0).user(named), kOperator);
    EXPECT_EQ(status(text), std::make_pair(1LL, locText(kMsgRequestNamesAnotherUser, 1,
                                                        static_cast<unsigned long>(named),
                                                        static_cast<unsigned long>(kOperator))));
    EXPECT_TRUE(ids(text).empty());
    EXPECT_TRUE(capture.contains("runs for user [2]: refused"));
  }
}

TEST_F(MediaAgentViewsRequest, ScaleOutProcedureFailureCarriesItsText) {
  const ScopedBody broken("MMGetMediaAgentsForScaleoutConfiguration", ScopedBody::kBroken);
  mm::log::Capture capture;
  const auto [code, text] = status(ask(Ask().kind(1)));
  EXPECT_EQ(code, 1);
  // The reply passes on the error text of the failed procedure, so only the procedure's name is
  // looked for and not a complete sentence. The full information request behaves differently and
  // answers a fixed text when its procedure fails.
  EXPECT_NE(text.find("MMGetMediaAgentsForScaleoutConfiguration"), std::string::npos) << text;
  EXPECT_TRUE(capture.contains("Error in onMsgGetMediaAgentsForScaleoutConfiguration"));
}

TEST_F(MediaAgentViewsRequest, ListModeDescribesEveryMediaAgentTheUserSees) {
  db.exec("UPDATE MMHost SET MMHostEnabled = 1, OfflineReason = 0, Attribute = 8192, RolesBitMask = 6 "
          "WHERE ClientId = 11");
  const std::string text = ask(Ask().kind(0));
  // Media agent 12 is listed although it is disabled; clients 13, 20 and 30 have no MMHost row and
  // are left out.
  EXPECT_EQ(ids(text), (std::vector<long long>{11, 12}));
  EXPECT_EQ(status(text).first, -99);  // no status on success
  const auto all = response(text);
  const VLMessageBase& ma = all.findList(1)->at(0);
  EXPECT_EQ(ma.findObject(1)->getText(1), "ma11");
  EXPECT_EQ(ma.findObject(1)->getText(6), "MA eleven");
  // This is the OSId column, not the key 7 of the simOperatingSystem row that the client refers
  // to.
  EXPECT_EQ(ma.findObject(2)->getInt(1), 4);
  EXPECT_EQ(ma.findObject(2)->findObject(6)->getText(1), "Linux");
  EXPECT_EQ(ma.findObject(3)->findObject(1)->getInt(0), 16);
  EXPECT_EQ(ma.getText(4), "first agent");
  // Status 1 because soft state and enabled flag are both 1 and attribute 8192 does not contain
  // the bit 0x10; the next test goes through the combinations.
  EXPECT_EQ(ma.getInt(8), 1);
  EXPECT_EQ(ma.findObject(10)->getInt(26), 1);
  EXPECT_EQ(ma.findObject(10)->getInt(19), 0);
  EXPECT_FALSE(ma.findObject(10)->isSet(1));  // settings are single mode's
  EXPECT_EQ(ma.findObject(11)->getInt(3), 0);  // the power management feature is off
  EXPECT_EQ(ma.getInt(13), 6);
  // Client 12 was inserted without a description.
  EXPECT_EQ(all.findList(1)->at(1).getText(4), "");  // no description

  // A user who may see no media agent: an empty list and no status.
  const std::string none = ask(Ask().kind(0), kViewer);
  EXPECT_TRUE(ids(none).empty());
  EXPECT_EQ(status(none).first, -99);
}

TEST_F(MediaAgentViewsRequest, StatusOfAMediaAgent) {
  struct Case {
    int softState, enabled, attribute;
    long long status;
  };
  // The status comes from the bits that soft state and enabled flag share. 2 and 1 share none, so
  // the status is 0 even with attribute 0x10; 3 and 1 share bit 1, so it is 1. With a shared bit,
  // attribute 0x10 turns the status into 2, while 0x20 leaves it at 1.
  const Case cases[] = {{2, 1, 0x10, 0}, {0, 1, 0, 0}, {1, 1, 0x10, 2}, {1, 1, 0x20, 1}, {3, 1, 0, 1}};
  for (const Case& c : cases) {
    db.exec("UPDATE MMHost SET MMHostSoftState = ?1, MMHostEnabled = ?2, Attribute = ?3 WHERE ClientId = 11",
            {int64_t{c.softState}, int64_t{c.enabled}, int64_t{c.attribute}});
    EXPECT_EQ(response(ask(Ask().kind(0))).findList(1)->at(0).getInt(8), c.status)
        << c.softState << "/" << c.enabled << "/" << c.attribute;
    // Both modes must report the same status for the same row.
    EXPECT_EQ(only(ask(Ask().kind(0).agent(kMediaAgent))).getInt(8), c.status);
  }
}

TEST_F(MediaAgentViewsRequest, PowerStateThatCannotBeReadEndsTheListWithTheRecordsBefore) {
  // The new agent has the highest id, so 11 and 12 are already in the answer when its power state
  // is read.
  db.insert("APP_Client", {{"id", 14}, {"name", std::string("ma14")}});
  db.insert("MMHost", {{"ClientId", 14}, {"MMHostSoftState", 1}, {"MMHostEnabled", 1}});
  db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("bCloudPowerManagement")},
                         {"Value", std::string("1")}});
  // Only agent 14 is a virtual machine, so turning the feature on does not make the reads of 11
  // and 12 depend on a power management row.
  db.insert("App_VMorPMAssociation", {{"virtualClientId", 14}, {"physicalClientId", 30}});
  db.insert("MMPowerMgmtHost", {{"HostId", 14}, {"isEnabled", 1}, {"ClientGroupId", 77}});  // no such group
  mm::log::Capture capture;
  const std::string text = ask(Ask().kind(0));
  // The answer carries both the records gathered so far and an error status, so a filled list
  // alone does not mean that the request succeeded.
  EXPECT_EQ(ids(text), (std::vector<long long>{11, 12}));
  EXPECT_EQ(status(text), std::make_pair(1LL, std::string(kPowerInfoNotRead)));
  // The name of the failing agent goes to the log only; the status text is the same for any agent.
  EXPECT_TRUE(capture.contains("Failed to get cloud vm power management info for media agent [ma14]."));
  EXPECT_EQ(status(ask(Ask().kind(0).agent(14))), std::make_pair(1LL, std::string(kPowerInfoNotRead)));
}

TEST_F(MediaAgentViewsRequest, SingleModeRefusals) {
  struct Case {
    const char* name;
    Ask ask;
    int sender;
    std::string text;
  };
  // The refusal text for an agent out of sight takes the user id and then the agent id: 3 and 11,
  // then 1 and 13. The last case shows that even the administrator gets this refusal for a client
  // that is no media agent. The wide id has 11 in its low 32 bits and must not be answered with
  // agent 11.
  const Case cases[] = {
      {"a media agent the user may not see", Ask().kind(0).agent(kMediaAgent), kViewer,
       locText(0x23000705, 0, 3, 11)},
      {"an association list naming no entity", Ask().kind(0).emptyAssociations(), kAdmin,
       "The association list of the request names no media agent."},
      {"a media agent id past 32 bits", Ask().kind(0).agent((1LL << 32) + kMediaAgent), kAdmin,
       locText(mm::request::kMsgIdDoesNotFit, 0, static_cast<unsigned long>((1LL << 32) + kMediaAgent))},
      {"a client that is no media agent: no one sees it", Ask().kind(0).agent(kPlainClient), kAdmin,
       locText(0x23000705, 0, 1, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = ask(c.ask, c.sender);
    EXPECT_EQ(status(text), std::make_pair(1LL, c.text));
    EXPECT_TRUE(ids(text).empty());
  }
  // Put in place only after the loop, so the refusals above are met with the procedure working.
  // The client id appears in the log line and not in the reply.
  const ScopedBody broken("MMS2GetMediaAgentInfo", ScopedBody::kBroken);
  mm::log::Capture capture;
  EXPECT_EQ(status(ask(Ask().kind(0).agent(kMediaAgent))),
            std::make_pair(1LL, std::string("Failed to get media agent information from DB")));
  EXPECT_TRUE(capture.contains("Failed to get media agent information from DB for clientId [11]."));
}

TEST_F(MediaAgentViewsRequest, SingleModeSettingsAndTrimmedTexts) {
  // 48 is 0x30, so both attribute bits that the status test sets one at a time, 0x10 and 0x20, are
  // on here.
  db.exec("UPDATE MMHost SET Attribute = 48, MaxReservations = 9, OfflineReason = 0 WHERE ClientId = 11");
  db.exec("UPDATE simOperatingSystem SET OSName = '  Linux  ' WHERE id = 7");
  // The spaces around this value, the operating system name and the cache path are there to be
  // trimmed: " 11 SP20 " must come back as "11 SP20".
  setProperty(kMediaAgent, "VersionInfo", " 11 SP20 ");
  setProperty(kMediaAgent, "IdxAgeDays", "15");
  setProperty(kMediaAgent, "RansomwareProtection", "1");
  setProperty(kMediaAgent, "IdxCachePath", "  /idx/cache  ");
  const App::MediaAgentInfo ma = only(ask(Ask().kind(0).agent(kMediaAgent)));
  EXPECT_EQ(ma.findObject(1)->getInt(0), kMediaAgent);
  EXPECT_EQ(ma.findObject(1)->getText(1), "ma11");
  EXPECT_EQ(ma.findObject(1)->getText(6), "MA eleven");
  EXPECT_EQ(ma.findObject(2)->findObject(6)->getText(1), "Linux");
  // List mode fills this field with the OSId; single mode leaves it out and sends only the name.
  EXPECT_FALSE(ma.findObject(2)->isSet(1));
  // In single mode the version is the text of the VersionInfo property, where list mode gives the
  // client's release id in field 0 of the same object.
  EXPECT_EQ(ma.findObject(3)->findObject(1)->getText(1), "11 SP20");
  EXPECT_EQ(ma.getText(4), "first agent");
  const VLMessageBase* settings = ma.findObject(10);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->getInt(1), 1);
  EXPECT_EQ(settings->getInt(4), 1);
  EXPECT_EQ(settings->getInt(6), 15);
  EXPECT_EQ(settings->getInt(7), 9);
  EXPECT_EQ(settings->getInt(8), 1);
  EXPECT_EQ(settings->findObject(10)->getText(1), "/idx/cache");
  EXPECT_EQ(settings->getInt(27), 1);
  // The 15 days set through IdxAgeDays are reported in two places, in settings field 6 and again
  // here.
  EXPECT_EQ(settings->findObject(25)->getInt(6), 15);
  EXPECT_FALSE(settings->isSet(14));  // list mode's
  // The list mode sends the procedure's texts as they are.
  EXPECT_EQ(response(ask(Ask().kind(0))).findList(1)->at(0).findObject(2)->findObject(6)->getText(1), "  Linux  ");
}

TEST_F(MediaAgentViewsRequest, IndexLogsCacheOnlyForRelease16FromServicePack20) {
  // The logs cache is switched on and given a path in each case, so only the release and the
  // service pack decide whether these properties count.
  setProperty(kMediaAgent, "IdxCachePath", "/idx/cache");
  setProperty(kMediaAgent, "IdxLogsCacheStatus", "1");
  setProperty(kMediaAgent, "IdxLogsCachePath", " /idx/logs ");
  struct Case {
    int release;
    std::optional<int> servicePack;  // none: no package row
    bool supported;
    const char* path;
  };
  // 19 and 20 sit on either side of the limit. Release 17 with service pack 25 is refused although
  // both numbers are higher, so the release must be exactly 16. Without a package row the service
  // pack is unknown, which counts as not supported.
  const Case cases[] = {{16, 19, false, "/idx/cache"},
                        {16, 20, true, "/idx/logs"},
                        {17, 25, false, "/idx/cache"},
                        {16, std::nullopt, false, "/idx/cache"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.release) + " SP" + std::to_string(c.servicePack.value_or(-1)));
    db.exec("UPDATE APP_Client SET releaseId = ?1 WHERE id = 11", {int64_t{c.release}});
    // Needed for the last case above all, which must find no package row, and it keeps earlier
    // service packs from adding up with the current one.
    db.exec("DELETE FROM simInstalledPackages");
    if (c.servicePack)
      db.insert("simInstalledPackages", {{"ClientId", kMediaAgent}, {"simPackageID", 51}, {"HighestSP", *c.servicePack}});
    const App::MediaAgentInfo ma = only(ask(Ask().kind(0).agent(kMediaAgent)));
    const VLMessageBase* logs = ma.findObject(10)->findObject(28);
    ASSERT_NE(logs, nullptr);
    EXPECT_EQ(logs->getInt(1), c.supported ? 1 : 0);
    EXPECT_EQ(logs->getInt(2), c.supported ? 1 : 0);
    // Without support the path falls back to the index cache path, even though a logs path is
    // stored. With support the stored path is sent without its surrounding spaces.
    EXPECT_EQ(logs->findObject(3)->getText(1), c.path);
  }
}

TEST_F(MediaAgentViewsRequest, DelayedEndOfMaintenance) {
  struct Case {
    int attribute;
    int time;  // 0: no action row
    std::optional<long long> delayed;  // property 23; none: unwritten
    bool enableTime;
  };
  // Property 23 is 1 only when attribute 0x10 and an action row come together. With attribute 0x10
  // alone, or with an action row alone, it is written as 0 and no time object is sent.
  const Case cases[] = {{0x10, 120, 1, true}, {0x10, 0, 0, false}, {0, 120, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.attribute) + "/" + std::to_string(c.time));
    db.exec("UPDATE MMHost SET Attribute = ?1 WHERE ClientId = 11", {int64_t{c.attribute}});
    db.exec("DELETE FROM MMEntityAction");
    if (c.time > 0)
      db.insert("MMEntityAction",
                {{"EntityType", 10}, {"EntityId", kMediaAgent}, {"Action", 16}, {"TimeZone", 5}, {"Time", c.time}});
    const App::MediaAgentInfo ma = only(ask(Ask().kind(0).agent(kMediaAgent)));
    const VLMessageBase* settings = ma.findObject(10);
    // Read without a check, so each row of the table must hold a value; the unwritten field is
    // tested separately after the loop.
    EXPECT_EQ(settings->getInt(23), *c.delayed);
    // Asserted because the lines below use the object. Field 24 must be missing altogether when no
    // end is planned, not sent with zeros.
    ASSERT_EQ(settings->findObject(24) != nullptr, c.enableTime);
    if (c.enableTime) {
      EXPECT_EQ(settings->findObject(24)->getInt(0), 120);
      EXPECT_EQ(settings->findObject(24)->getInt(2), 5);
    }
  }
  // Soft state and enabled flag sharing no bit: status 0, property 23 unwritten.
  db.exec("UPDATE MMHost SET MMHostSoftState = 2, MMHostEnabled = 1, Attribute = 16 WHERE ClientId = 11");
  // The action row of the loop's last case is still there and attribute 16 is 0x10, so everything
  // matches the first case except the soft state: 2 and 1 share no bit. That alone leaves property
  // 23 out, where the other cases write at least a 0.
  EXPECT_FALSE(only(ask(Ask().kind(0).agent(kMediaAgent))).findObject(10)->isSet(23));
}

}  // namespace
