// The binary library list (reply 1022) through the host's entry: both
// sources, their filters (library types, capability mode, the media agent
// right), the rows and type parts, the writable space of a disk library,
// the properties option, the browser session and the id words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "LibraryViewsFixture.h"
#include "platform/log/LogSink.h"
#include "support/RequestUser.h"

namespace {

using mm::test::Element;
using mm::test::HostCallRun;
using mm::test::ScopedBody;
using mm::test::words;

class LibraryList : public mm::test::LibraryViewsTest {
 protected:
  // The library ids of the rows (2049) of a list.
  static std::vector<int> ids(const std::vector<Element>& elements) {
    std::vector<int> out;
    for (const auto& e : elements)
      if (e.first == 2049) out.push_back(*reinterpret_cast<const int*>(e.second.data()));
    return out;
  }
  // The last N of TYPES (all of them when there are fewer).
  static std::vector<uint32_t> tail(const std::vector<uint32_t>& types, size_t n) {
    return std::vector<uint32_t>(types.end() - static_cast<std::ptrdiff_t>(std::min(n, types.size())), types.end());
  }
  std::vector<Element> list(int user, std::vector<unsigned int> words,
                            const std::function<void(MessageInfo&)>& edit = {}) {
    return elements(call("EvMediaMgr::onMsgGetLibraries", user, std::move(words), edit));
  }
  // The elements from the first TYPE on (the type part) of the row of
  // LIBRARY, up to its row end.
  static std::vector<Element> rowOf(const std::vector<Element>& elements, int library) {
    std::vector<Element> row;
    bool in = false;
    for (const auto& e : elements) {
      if (e.first == 2049) in = *reinterpret_cast<const int*>(e.second.data()) == library;
      if (in) row.push_back(e);
      if (in && e.first == 2052) break;
    }
    return row;
  }
};

TEST_F(LibraryList, AnEmptyListSendsNoRow) {
  EXPECT_EQ(list(kNobody, {0, 0, 0, 0, 0xFFFFFFFF}), std::vector<Element>{});
  EXPECT_EQ(list(kAdmin, {0, 2, 0, 0, 0}), std::vector<Element>{});  // ma2 reaches no library
}

// Every type but 10 for a negative word, never type 8, else the one type of
// the word modulo 32.
TEST_F(LibraryList, LibraryTypeWord) {
  addLibrary(4, "RP store", 10);
  addLibrary(5, "Shelf", 8);
  struct Case {
    unsigned int word;
    std::vector<int> ids;
  };
  const Case cases[] = {{0xFFFFFFFF, {1, 2, 3}}, {3, {3}}, {35, {3}}, {8, {}}, {10, {4}}, {0x80000000u, {1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ids(list(kAdmin, {0, 0, 0, 0, c.word})), c.ids);
  }
}

// A row of all libraries in its order, ended by 2052.
TEST_F(LibraryList, RowOfAllLibraries) {
  addController(1, 1, 1, 1, 1, 1);
  addController(2, 1, 2, 0, 0, 0, 2);
  db.exec("UPDATE MMLibrary SET Descript = 'tapes' WHERE LibraryId = 1");
  const auto row = rowOf(list(kAdmin, {0, 0, 0, 0, 1}), 1);
  EXPECT_EQ(types(row), (std::vector<uint32_t>{2049, 2220, 2221, 9614, 8314, 9129, 8049, 2225, 9634, 8405, 8406,
                                               2048, 9797, 8154, 8346, 8346, 2223, 16073, 8212, 8288, 2052}));
  EXPECT_EQ(all(row, 8346), (std::vector<std::string>{idText(1, "ma1"), idText(2, "ma2")}));  // every controller
  EXPECT_EQ(first(row, 2221), idText(0, "TL"));
  EXPECT_EQ(first(row, 2048), idText(0, "ma1,ma2"));
  EXPECT_EQ(first(row, 9797), idText(0, "Media agent 1,Media agent 2"));
  EXPECT_EQ(first(row, 2223), idText(1, "Ready"));
  EXPECT_EQ(first(row, 16073), words({0}));
  EXPECT_EQ(first(row, 8212), words({1}));  // the last controller row is of type 2
  EXPECT_EQ(first(row, 8154), "tapes");
}

// By media agent: only active controllers' hosts, soft state before the
// barcode reader, the controlling arm last; no 9634 and no description.
TEST_F(LibraryList, RowOfAMediaAgentsLibrary) {
  addController(1, 1, 1, 1, 0, 1);
  addController(2, 1, 2, 0, 1, 1);
  const auto e = list(kAdmin, {0, 1, 0, 0, 0});
  const auto row = rowOf(e, 1);
  EXPECT_EQ(types(row), (std::vector<uint32_t>{2049, 2220, 2221, 9614, 8314, 9129, 8049, 2225, 8405, 8406, 2048, 9797,
                                               8346, 2223, 16073, 8288, 8212, 8152, 2052}));
  EXPECT_EQ(first(row, 8346), idText(1, "ma1"));
  EXPECT_EQ(first(row, 2223), idText(1, "Offline"));  // no controller both active and up
  EXPECT_EQ(first(row, 16073), words({1}));
  EXPECT_EQ(first(row, 8152), words({1}));
  EXPECT_EQ(ids(e), std::vector<int>{1});
}

// A library that a media agent's procedure names in consecutive rows is
// listed once per run of rows.
TEST_F(LibraryList, ConsecutiveRowsOfALibraryAreOneRow) {
  mm::db::Body own;
  ASSERT_TRUE(mm::db::findBody("MMS2GetLibListByDPAndMA", own));
  std::string sql = own.sql;
  const std::string join = "JOIN MMLibraryMediaAgents a ON a.ClientId = args.mediaAgentId";
  const std::string order = "ORDER BY ml.LibraryId";
  ASSERT_NE(sql.find(join), std::string::npos);
  ASSERT_NE(sql.find(order), std::string::npos);
  sql.replace(sql.find(join), join.size(), "JOIN TestRows a ON a.ClientId = args.mediaAgentId");
  sql.replace(sql.find(order), order.size(), "ORDER BY a.Seq");
  db.exec("CREATE TABLE TestRows (Seq INTEGER, ClientId INTEGER, LibraryId INTEGER)");
  int seq = 0;
  for (int library : {1, 1, 2, 1}) db.insert("TestRows", {{"Seq", ++seq}, {"ClientId", 1}, {"LibraryId", library}});
  ScopedBody rows("MMS2GetLibListByDPAndMA", sql);
  const auto e = list(kAdmin, {0, 1, 0, 0, 0});
  EXPECT_EQ(ids(e), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(all(e, 2052).size(), 3u);
}

// Capability mode 2 drops disk libraries for selectors 7, 9 and 18 and the
// types 4 and 5 for 7 and 9; the rest carry their capability bits (the
// administrator's: all, 32 bits of them) and no summary page.
TEST_F(LibraryList, CapabilityMode) {
  struct Case {
    unsigned int mode;
    unsigned int selector;
    std::vector<int> ids;
  };
  const Case cases[] = {{2, 9, {1}}, {2, 7, {1}}, {2, 18, {1, 2}}, {2, 10, {1, 2, 3}}, {1, 9, {1, 2, 3}}, {2, 63, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.selector);
    const HostCallRun run = call("EvMediaMgr::onMsgGetLibraries", kAdmin, {0, 0, c.mode, c.selector, 0xFFFFFFFF});
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_EQ(run.replies[0].find(9310), nullptr);
    const auto e = elements(run);
    EXPECT_EQ(ids(e), c.ids);
    EXPECT_EQ(all(e, 2422), std::vector<std::string>(c.ids.size(), words({-1, 0})));
  }
}

// Capability bits of a user come from the rights on the library; by media
// agent through the visibility check of the library as a node.
TEST_F(LibraryList, CapabilityBitsOfAUser) {
  db.insert("SecUsers", {{"UserId", 3}, {"UserName", std::string("viewer")}});
  db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", 3}, {"RightId", 10}, {"EntityCode", 0x801},
                                {"EntityId", 1}, {"DomainId", 2}});
  addController(1, 1, 1, 1, 1, 1);
  addController(2, 2, 1, 1, 1, 1);
  for (unsigned int mediaAgent : {0u, 1u}) {
    SCOPED_TRACE(mediaAgent);
    const auto e = list(kNobody, {0, mediaAgent, 2, 10, 0xFFFFFFFF});
    EXPECT_EQ(ids(e), std::vector<int>{1});
    EXPECT_EQ(all(e, 2422), std::vector<std::string>{words({1 << 10, 0})});
    EXPECT_EQ(ids(list(kNobody, {0, mediaAgent, 2, 1, 0xFFFFFFFF})), std::vector<int>{});  // right 1 not held
  }
}

// By media agent, a library the user may not see is listed only when the
// media agent rule is on and the user may manage the media agent.
TEST_F(LibraryList, MediaAgentRight) {
  addController(1, 1, 1, 1, 1, 1);
  db.insert("SecUsers", {{"UserId", 3}, {"UserName", std::string("viewer")}});
  db.insert("SecUsers", {{"UserId", 4}, {"UserName", std::string("other")}});
  db.insert("SecEntityRights", {{"PrincipalType", 1}, {"PrincipalId", 3}, {"RightId", 10}, {"EntityCode", 0x800},
                                {"EntityId", 1}, {"DomainId", 2}});
  struct Case {
    int user;
    int rule;
    std::vector<int> ids;
  };
  const Case cases[] = {{3, 1, {1}}, {3, 0, {}}, {4, 1, {}}, {kAdmin, 0, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "user " << c.user << ", rule " << c.rule);
    db.exec("DELETE FROM MMConfigs");
    db.insert("MMConfigs", {{"name", "MMS2_CONFIG_CHECK_USER_MA_RIGHT"}, {"value", c.rule}});
    mm::log::Capture capture;
    EXPECT_EQ(ids(list(c.user, {0, 1, 0, 0, 0})), c.ids);
    EXPECT_EQ(capture.count(mm::log::Level::LevelDebug, "Manage Rights to media agent [1] is not available."),
              c.ids.empty() ? 1 : 0);
  }
}

// The writable space of a disk library: per ready-to-write mount path the
// free space less the reserve, held to the write limit when it has one; -1
// when a cloud mount path (type 7) does not know its free space.
TEST_F(LibraryList, WritableSpaceOfADiskLibrary) {
  struct Case {
    const char* what;
    int type;
    int64_t free;
    int maxData;
    int64_t space;
    const char* status;  // a type 1 mount path makes no library ready
  };
  const Case cases[] = {
      {"held to the write limit", 1, 500, 800, 300, "Offline"},
      {"no write limit", 1, 500, -1, 400, "Offline"},
      {"free space not known", 7, 1048576, -1, -1, "Ready"},
      {"a ready cloud mount path", 7, 500, 800, 300, "Ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* table : {"MMMountPath", "MMMediaSide", "MMDevice", "MMMountPathToStorageDevice",
                              "MMDeviceController"})
      db.exec(std::string("DELETE FROM ") + table);
    addMountPath(1, 3, c.type, 1, 1000, c.free);
    db.exec("UPDATE MMMountPath SET MagneticSpaceRsrvInMB = 100, MaxDataToWriteMB = ?1", {int64_t{c.maxData}});
    const auto row = rowOf(list(kAdmin, {0, 0, 0, 0, 3}), 3);
    EXPECT_EQ(first(row, 9796), int64Bytes(c.space));
    EXPECT_EQ(first(row, 2223), idText(1, c.status));
    EXPECT_EQ(first(row, 8443), words({c.type}));
  }
}

// A disk library whose mount path details cannot be read counts as ready;
// the failure is a debug line.
TEST_F(LibraryList, ADiskLibraryWhoseDetailsCannotBeReadCountsAsReady) {
  addMountPath(1, 3, 1, 1, 1000, 500);  // of a type that makes no library ready
  ScopedBody broken("MMGetMountPathDetails", ScopedBody::kBroken);
  mm::log::Capture capture;
  const auto row = rowOf(list(kAdmin, {0, 0, 0, 0, 3}), 3);
  EXPECT_EQ(first(row, 2223), idText(1, "Ready"));
  EXPECT_EQ(first(row, 16073), words({0}));
  EXPECT_EQ(first(row, 9796), int64Bytes(0));
  EXPECT_EQ(capture.count(mm::log::Level::Debug, "Error retrieving the mount path details of library 3"), 1);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "mount path details"), 0);
}

// The type part of a disk library in each source's order; its log caching
// flag and device type come from its own mount paths.
TEST_F(LibraryList, DiskTypePart) {
  addLibrary(6, "Disk two", 3);
  addMountPath(1, 6, 3, 1);
  db.exec("UPDATE MMMountPath SET Attribute = 4194304 WHERE MountPathId = 1");
  db.exec("UPDATE MMDevice SET DeviceTypeId = 5 WHERE DeviceId = 1");
  addMountPath(2, 3, 2, 1);
  addLibrary(7, "Disk three", 3);  // listed after the library that caches logs
  addMountPath(3, 7, 3, 0);
  addDrivePool(1, 3, 1);
  addDrivePool(2, 6, 1);
  const auto libraries = list(kAdmin, {0, 0, 0, 0, 3});
  EXPECT_EQ(ids(libraries), (std::vector<int>{3, 6, 7}));
  const auto disk = rowOf(libraries, 3);
  EXPECT_EQ(tail(types(disk), 10),
            (std::vector<uint32_t>{8443, 9525, 9833, 9796, 2223, 16073, 8212, 8288, 9618, 2052}));
  EXPECT_EQ(all(disk, 8346), std::vector<std::string>{});  // its first mount path gives the kind
  EXPECT_EQ(first(disk, 9833), words({0}));
  const auto two = rowOf(libraries, 6);
  EXPECT_EQ(all(two, 8346), std::vector<std::string>{idText(1, "ma1.example")});
  EXPECT_EQ(first(two, 9833), words({1}));
  EXPECT_EQ(first(two, 9525), words({5}));
  EXPECT_EQ(first(two, 8443), words({0}));
  const auto three = rowOf(libraries, 7);  // its own mount paths only
  EXPECT_EQ(first(three, 9833), words({0}));
  EXPECT_EQ(first(three, 9525), words({0}));

  const auto byAgent = rowOf(list(kAdmin, {0, 1, 0, 0, 0}), 3);
  EXPECT_EQ(tail(types(byAgent), 11),
            (std::vector<uint32_t>{8346, 9833, 8443, 9525, 9796, 2223, 16073, 8212, 8288, 9618, 2052}));
}

// With the properties option a row ends with the short properties, whose
// row end is the row's; a library they do not describe gets one row end.
TEST_F(LibraryList, PropertiesOption) {
  addLibrary(6, "Deconfigured", 9);
  auto withProperties = [](MessageInfo& info) { info.includeProperties = true; };
  const auto e = list(kAdmin, {0, 0, 0, 0, 9}, withProperties);
  EXPECT_EQ(types(e), (std::vector<uint32_t>{8081, 2049, 2220, 2221, 9614, 8314, 9129, 8049, 2225, 9634, 8405, 8406,
                                             2048, 9797, 8154, 2052}));
  const auto tape = list(kAdmin, {0, 0, 0, 0, 1}, withProperties);
  EXPECT_EQ(all(tape, 2052).size(), 1u);
  EXPECT_EQ(first(tape, 8082), words({0}));
  // A library whose properties cannot be read still ends its row.
  db.exec("UPDATE MMLibrary SET LibrarySubType = 3 WHERE LibraryId = 1");  // no library server
  const auto failed = list(kAdmin, {0, 0, 0, 0, 1}, withProperties);
  EXPECT_EQ(all(failed, 2052).size(), 1u);
  EXPECT_EQ(failed.back().first, 2052u);
}

// A user who sees no library asks nothing of a library server.
TEST_F(LibraryList, NothingSeenNothingAsked) {
  db.exec("UPDATE MMLibrary SET LibrarySubType = 3 WHERE LibraryId = 1");
  db.insert("MMLibraryServer", {{"LibraryId", 1}, {"ClientId", 4}, {"LibraryNumber", 1}});
  db.insert("Registry", {{"Section", "MediaManager"}, {"Name", "fetchConfigForLibServer"}, {"Value", "1"}});
  auto withProperties = [](MessageInfo& info) { info.includeProperties = true; };
  EXPECT_EQ(list(kNobody, {0, 0, 0, 0, 1}, withProperties), std::vector<Element>{});
  EXPECT_EQ(db.count("PlatformRequests", "", {}, mm::db::DbFile::Platform), 0);
  EXPECT_EQ(ids(list(kAdmin, {0, 0, 0, 0, 1}, withProperties)), std::vector<int>{1});
  EXPECT_EQ(db.count("PlatformRequests", "", {}, mm::db::DbFile::Platform), 1);
}

TEST_F(LibraryList, AClosedBrowserSessionEndsAnEmptyReply) {
  db.insert("BrowserSessions", {{"SessionId", 5}, {"UserId", 1}, {"Closed", 1}});
  mm::log::Capture capture;
  const HostCallRun run = call("EvMediaMgr::onMsgGetLibraries", kAdmin, {0, 0, 0, 0, 0xFFFFFFFF},
                               [](MessageInfo& info) { info.browserSessionId = 5; });
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].elements.size(), 0u);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Browser session id [5] has been closed."), 1);
}

// Words naming an id are refused when they do not fit one; nothing is read.
TEST_F(LibraryList, IdWordsThatDoNotFitAreRefused) {
  struct Case {
    const char* handler;
    std::vector<unsigned int> words;
  };
  const Case cases[] = {{"EvMediaMgr::onMsgGetLibraries", {0, 0x80000000u, 0, 0, 0}},
                        {"EvMediaMgr::onMsgGetLibraries", {0xFFFFFFFFu, 1, 0, 0, 0}},
                        {"EvMediaMgr::onMsgGetLibraryProperties", {0, 0, 0x80000001u, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    const HostCallRun run = call(c.handler, kAdmin, c.words);
    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(run.replies.size(), 1u);
    EXPECT_NE(run.replies[0].replyType, 1022u);
  }
}

// Ids handed down to the lookups by other areas as unsigned longs are
// refused when they do not fit, however large: never read as -1.
TEST_F(LibraryList, IdsHandedDownThatDoNotFitAreRefused) {
  auto info = std::make_unique<MessageInfo>();
  mm::test::setRequestUser(*info, kAdmin);
  EvMediaMgr::RequestScope scope(mgr, *info);
  for (unsigned long id : {0x80000000ul, 0xFFFFFFFFul, ~0ul}) {
    SCOPED_TRACE(id);
    mm::log::Capture capture;
    EXPECT_FALSE(mgr.lookupLibraries(info.get(), 0, id, 0, 0, -1));
    EXPECT_FALSE(mgr.lookupLibraryProperties(0, 0, id, 1, true));
    EXPECT_EQ(capture.count(mm::log::Level::Error, "does not fit an id"), 2);
    EXPECT_EQ(capture.count(mm::log::Level::Error, "Could not get library properties"), 0);
  }
}

}  // namespace
