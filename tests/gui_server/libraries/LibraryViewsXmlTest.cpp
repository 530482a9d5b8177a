// The XML library views: the library list (0x0d27012f) through the
// dispatcher, with its type selection, records, RP store mount paths and
// their off-peak windows, the hybrid cloud mode and its failures; the data
// server type of a mount path; the library space and the cloud vendor list
// through the host's entry.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LibraryViewsFixture.h"
#include "gui_server/libraries/CloudVendors.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/RequestUser.h"

namespace {

using mm::test::HostCallRun;
using mm::test::ScopedBody;

// The message code that listXml gives the dispatcher. The space and vendor tests do not use it,
// since they go through named host entries.
constexpr unsigned long long kLibraryList = 0x0d27012f;
// An array and not a pointer, because the tests cut the declaration off an answer with sizeof
// minus 1, which is the text's length without its terminating zero. With a pointer, sizeof would
// give the size of the pointer.
const char kDeclaration[] = "<?xml version='1.0' encoding='utf-8' ?>";

// Adds an RP store library to the rows of the base fixture. The expected id lists also rely on
// what the base stores: libraries 1 and 2 are tape libraries and 3 is a disk library.
class LibraryViewsXml : public mm::test::LibraryViewsTest {
 protected:
  // The base set-up runs first, then the rows follow their references: mount path 11 names library
  // 4, and RP store 21 names mount path 11. Ids, sizes and the 6 given here come back as expected
  // values in MountPathsOfRPStoreLibraries.
  void SetUp() override {
    LibraryViewsTest::SetUp();
    addLibrary(4, "RP store", 10);
    addMountPath(11, 4, 6, 1);
    db.insert("MMRPStore", {{"RPStoreId", 21}, {"MountPathId", 11}, {"MinSpacePerRPStoreGB", 5},
                            {"MaxSpacePerRPStoreGB", 50}});
  }

  // Runs the library list request TEXT through the dispatcher as USER.
  std::string listXml(const std::string& request, int user = kAdmin) {
    // Only the bare pointer goes to the dispatcher; the unique_ptr keeps the ownership and frees
    // the message when the function returns.
    auto info = std::make_unique<MessageInfo>();
    mm::test::setRequestUser(*info, user);
    info->header.sequenceNumber = 77;
    std::string text = request;
    // Opened once the user is set on the message, and alive until the function returns, so that
    // the whole dispatch happens inside it.
    EvMediaMgr::RequestScope scope(mgr, *info);
    // The text goes in as the request and comes back as the answer. A refused request still
    // expects 0 here, because its failure is told in the answer's own code and text.
    EXPECT_EQ(mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, kLibraryList, text), text.empty() ? -1 : 0);
    return text;
  }
  // Leaves the attribute out when no value is given, so "absent" and 0 are two different requests.
  // For DISK and 1 the result is <EVGui_GetLibraryListWCReq libraryType="DISK"
  // includeRPStore="1"/>. The type is pasted in unescaped, so it must not hold quotes or markup.
  static std::string request(const std::string& type, std::optional<int> rpStore = std::nullopt) {
    std::string r = "<EVGui_GetLibraryListWCReq libraryType=\"" + type + "\"";
    if (rpStore) r += " includeRPStore=\"" + std::to_string(*rpStore) + "\"";
    return r + "/>";
  }
  // The library records of an answer, or nothing when it is no list.
  static std::optional<std::vector<VLMessageBase>> records(const std::string& text) {
    // A generic failure does not parse as this message, and that is how a caller tells a failure
    // from a list. A list answer without field 1 gives an empty vector, not nullopt.
    EVGui::GetLibraryListWCResp answer;
    if (answer.unserialize(text) != 0) return std::nullopt;
    std::vector<VLMessageBase> out;
    if (const MessageList* list = answer.findList(1))
      for (const VLMessageBase& r : *list) out.push_back(r);
    return out;
  }
  // Takes the id from field 0 of the library entity in field 12 and keeps the order of the answer,
  // so comparing the result checks order as well as content. When the answer is no list, the
  // expectation fails the test but the function goes on, hence the second test of the list.
  static std::vector<int> ids(const std::string& text) {
    std::vector<int> out;
    const auto list = records(text);
    EXPECT_TRUE(list) << text;
    if (list)
      for (const auto& r : *list) out.push_back(static_cast<int>(r.findObject(12)->getInt(0)));
    return out;
  }
  // "code text" of a generic response, or "" when TEXT is none.
  static std::string failure(const std::string& text) {
    // Joins fields 1 and 2, as in "-1 The request could not be read.". A list answer gives the
    // empty text, so a test that expects a failure does not pass on it.
    KVGui::GenericResp answer;
    if (answer.unserialize(text) != 0) return "";
    return std::to_string(answer.getInt(1)) + " " + answer.getText(2);
  }
  // The RP store record of the first mount path of library 4.
  std::optional<VLMessageBase> rpStoreRecord() {
    // Sends a fresh request on each call, so it shows the database as it stands then. Anything but
    // exactly one library with exactly one mount path that has a store record gives nullopt.
    const auto list = records(listXml(request("RPSTORE")));
    if (!list || list->size() != 1 || (*list)[0].findList(10) == nullptr) return std::nullopt;
    const MessageList& paths = *(*list)[0].findList(10);
    if (paths.size() != 1) return std::nullopt;
    const VLMessageBase* store = paths.begin()->findObject(11);
    if (store == nullptr) return std::nullopt;
    // Returned as a copy, because the record lies inside the local list, which ends with this
    // function.
    return *store;
  }
  // Inserts the property row for store 21 from SetUp. Later states of the same test are made by
  // updating that one row, not by a second insert.
  void storeWindow(const std::string& text) {
    db.insert("MMRPStoreProp", {{"RPStoreId", 21}, {"PropertyName", std::string("OffPeak Schedule")},
                                {"PropertyValue", text}});
  }
};

// Library types without regard to case; field 3 adds RP store libraries.
TEST_F(LibraryViewsXml, LibraryTypeSelection) {
  struct Case {
    const char* type;
    std::optional<int> rpStore;
    std::vector<int> ids;
  };
  // Without the field, or with 0, "All" means 1, 2 and 3 and leaves out library 4. A value of 1
  // adds it to the chosen type, so DISK gives 3 and 4. RPSTORE gives 4 whether or not the field is
  // there.
  const Case cases[] = {
      {"disk", std::nullopt, {3}}, {"Tape", std::nullopt, {1, 2}}, {"rpstore", std::nullopt, {4}},
      {"aLL", std::nullopt, {1, 2, 3}}, {"DISK", 1, {3, 4}}, {"All", 0, {1, 2, 3}}, {"RPSTORE", 7, {4}},
      {"TAPE", 1, {1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ids(listXml(request(c.type, c.rpStore))), c.ids);
  }
  EXPECT_EQ(ids(listXml(request("All"), kNobody)), std::vector<int>{});  // sees none: a list, not a failure
}

TEST_F(LibraryViewsXml, OtherLibraryTypesAreRefused) {
  // "TAPES" shows that a known type at the start of the text is not enough. "Cloud" is refused
  // here although the hybrid cloud request below carries it and is served.
  for (const char* type : {"", "Cloud", "TAPES"}) {
    SCOPED_TRACE(type);
    // A new capture for each type, so that the count of 1 below belongs to this request alone.
    mm::log::Capture capture;
    EXPECT_EQ(failure(listXml(request(type))),
              "-1 The library type of the request is not one of DISK, TAPE, RPSTORE and All.");
    EXPECT_EQ(capture.count(mm::log::Level::Error,
                            std::string("Invalid libraryType specified [") + type + "]. "),
              1);
  }
}

// Status texts in order of their tests; "Cloud" for a cloud library.
TEST_F(LibraryViewsXml, RecordOfALibrary) {
  // The four numbers and the private data are written to the library row; status and vendor are
  // what the record must then say.
  struct Case {
    const char* what;
    int type, enabled, extended, softState;
    const char* privateData;
    const char* status;
    const char* vendor;
  };
  // The rows pin which test wins. Type 9 is "Deconfigured" even with the maintenance bit 0x200
  // set. A disabled library with that bit is "Offline", so being disabled goes before maintenance.
  // The cloud vendor entry changes the vendor for type 3 but not for type 1.
  const Case cases[] = {
      {"online", 3, 1, 0, 1, "", "Ready", "V"},
      {"offline", 3, 1, 0, 0, "", "Offline", "V"},
      {"under maintenance", 3, 1, 0x200, 1, "", "Library under maintenance", "V"},
      {"maintenance bit, disabled", 3, 0, 0x200, 1, "", "Offline", "V"},
      {"deconfigured whatever its state", 9, 1, 0x200, 1, "", "Deconfigured", "V"},
      {"a cloud library", 3, 1, 0, 1, "CloudVendor=2", "Ready", "Cloud"},
      {"a cloud vendor on a tape library", 1, 1, 0, 1, "CloudVendor=2", "Ready", "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Library 9 is made anew for each case, so no value of the case before can remain in its row.
    db.exec("DELETE FROM MMLibrary WHERE LibraryId = 9");
    addLibrary(9, "L9", c.type);
    db.exec("UPDATE MMLibrary SET LibraryEnabled = ?1, ExtendedAttributes = ?2, LibrarySoftState = ?3, "
            "PrivateData = ?4, LibraryVendor = 'V', LibraryModel = 'M' WHERE LibraryId = 9",
            {int64_t{c.enabled}, int64_t{c.extended}, int64_t{c.softState}, std::string(c.privateData)});
    const auto list = records(listXml(request("All")));
    ASSERT_TRUE(list);
    // The answer comes in id order and 9 is the highest id stored, so the last record is the
    // library under test.
    const VLMessageBase& r = list->back();
    EXPECT_EQ(r.findObject(12)->getText(1), "L9");
    EXPECT_EQ(r.getInt(3), c.type);
    EXPECT_EQ(r.getText(4), c.status);
    EXPECT_EQ(r.getText(6), c.vendor);
    // For a cloud library the model reads "Cloud" as well, although the row holds "M".
    EXPECT_EQ(r.getText(7), std::string(c.vendor) == "Cloud" ? "Cloud" : "M");
    EXPECT_TRUE(r.isSet(5));  // no description: an empty text
    EXPECT_EQ(r.getText(5), "");
    EXPECT_EQ(r.findList(10), nullptr);
  }
}

// Only RP store libraries list their mount paths, each with its device, its
// library and its RP store settings.
TEST_F(LibraryViewsXml, MountPathsOfRPStoreLibraries) {
  // Gives disk library 3 a mount path of its own. Without it, the missing list in its record would
  // prove nothing, as there would be no path to list.
  addMountPath(12, 3, 2, 1);
  const auto list = records(listXml(request("All", 1)));
  ASSERT_TRUE(list);
  // Stops the test here if the size is wrong, since the lines below index the list up to 3.
  ASSERT_EQ(list->size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*list)[i].findList(10), nullptr) << i;
  const MessageList* paths = (*list)[3].findList(10);
  ASSERT_NE(paths, nullptr);
  ASSERT_EQ(paths->size(), 1u);
  // The values checked below are those SetUp stored: path 11 with type 6 in library 4, and store
  // 21 with 5 and 50 GB as its space limits.
  const VLMessageBase& path = *paths->begin();
  EXPECT_EQ(path.getInt(1), 11);
  EXPECT_EQ(path.getText(2), "/mp11");
  EXPECT_EQ(path.getInt(18), 6);
  EXPECT_EQ(path.findObject(3)->getText(2), "/dev/d11");
  EXPECT_EQ(path.getText(5), "");
  EXPECT_EQ(path.getText(6), "ma1");
  EXPECT_EQ(path.findObject(8)->getInt(1), 4);
  EXPECT_EQ(path.findObject(8)->getText(2), "RP store");
  EXPECT_EQ(path.findObject(11)->getInt(1), 21);
  EXPECT_EQ(path.findObject(11)->getInt(6), 5);
  EXPECT_EQ(path.findObject(11)->getInt(7), 50);
  EXPECT_FALSE(path.findObject(11)->isSet(10));  // no window stored
}

// The off-peak window: attached whole when stored; none for an empty text;
// a text that is no window, or a property that cannot be read, fails the
// request.
TEST_F(LibraryViewsXml, OffPeakWindow) {
  const std::string window = "<EVGui_IntervalWindow startTime=\"3600\" endTime=\"7200\"><daysOfWeek val=\"0\"/>"
                             "<daysOfWeek val=\"6\"/></EVGui_IntervalWindow>";
  storeWindow(window);
  const auto store = rpStoreRecord();
  ASSERT_TRUE(store);
  // The expected window is parsed from the very text that was stored, so the comparison covers the
  // whole record, both days included, and not just chosen fields.
  EVGui::IntervalWindow expected;
  ASSERT_EQ(expected.unserialize(window), 0);
  ASSERT_NE(store->findObject(10), nullptr);
  EXPECT_TRUE(*store->findObject(10) == expected);

  // No WHERE is needed, as storeWindow's row is the only one this test put in the table.
  db.exec("UPDATE MMRPStoreProp SET PropertyValue = ''");
  ASSERT_TRUE(rpStoreRecord());
  EXPECT_FALSE(rpStoreRecord()->isSet(10));

  struct Case {
    const char* what;
    const char* stored;  // null: the property table cannot be read
    const char* answer;
  };
  // The case that drops the table has to stay last: the cases before it update a row in that
  // table. Its answer names the database, while a stored text that does not parse is answered like
  // an unreadable request.
  const Case cases[] = {
      {"not a window", "<EVGui_IntervalWindow startTime=\"soon\"/>", "-1 The request could not be read."},
      {"not XML", "every night", "-1 The request could not be read."},
      {"unreadable", nullptr, "-1 The information could not be read from or written to the database."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mm::log::Capture capture;
    if (c.stored) {
      db.exec("UPDATE MMRPStoreProp SET PropertyValue = ?1", {std::string(c.stored)});
    } else {
      db.exec("DROP TABLE MMRPStoreProp");
    }
    EXPECT_EQ(failure(listXml(request("RPSTORE"))), c.answer);
    EXPECT_EQ(capture.count(mm::log::Level::Error, "ReadRpStoreOffPeakScheduleInfo() returned an error: Details:"), 1);
    // The offending text must appear in the log so that the bad property can be found. For the
    // dropped table there is no such text to look for.
    if (c.stored) {
      EXPECT_TRUE(capture.contains(c.stored));
    }
  }
}

// A mount path list that cannot be read ends that list quietly.
TEST_F(LibraryViewsXml, AMountPathReadErrorEndsTheListQuietly) {
  ScopedBody broken("MMGetMountPathListWC", ScopedBody::kBroken);
  const auto list = records(listXml(request("RPSTORE")));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  // Both no list and an empty list are accepted. The library itself must still be listed, unlike
  // with an unreadable off-peak window, which fails the whole request.
  const MessageList* paths = (*list)[0].findList(10);
  EXPECT_TRUE(paths == nullptr || paths->empty());
}

TEST_F(LibraryViewsXml, FailuresAnswerTheGenericResponseAlone) {
  {
    // The braces limit the broken procedure to this one request, so that the failures after them
    // come from the request text and the message framework.
    ScopedBody broken("MMS2getLibList", ScopedBody::kBroken);
    EXPECT_EQ(failure(listXml(request("All"))), "-1 The information could not be read from or written to the database.");
  }
  // An element that is not closed and, next, a well-formed document with another root both get the
  // same answer.
  EXPECT_EQ(failure(listXml("<EVGui_GetLibraryListWCReq libraryType=\"All\"")), "-1 The request could not be read.");
  EXPECT_EQ(failure(listXml("<EVGui_Other/>")), "-1 The request could not be read.");
  // Affects the next initialisation alone, so it is set directly before the request that must meet
  // it.
  VLMessageBase::failNextInitializeForTest();
  EXPECT_EQ(failure(listXml(request("All"))), "-1 The message framework could not be started.");
}

// Hybrid cloud mode: the procedure's document behind a declaration; field 2
// is not looked at; a failed or empty answer is a failure.
TEST_F(LibraryViewsXml, HybridCloudMode) {
  // A second disk library, because the request for library 3 is answered with the other one: the
  // expected list is 6 without 3.
  addLibrary(6, "Disk two", 3);
  const std::string hybrid = "<EVGui_GetLibraryListWCReq libraryType=\"Cloud\" hybridCloudMode=\"1\">"
                             "<library libraryId=\"ID\"/></EVGui_GetLibraryListWCReq>";
  auto forLibrary = [&](const std::string& id) {
    std::string r = hybrid;
    // The search is case-sensitive, so it passes over "Id" in the attribute name and finds only
    // the upper-case placeholder.
    r.replace(r.find("ID"), 2, id);
    return r;
  };
  const std::string answer = listXml(forLibrary("3"));
  // A search from the back limited to position 0 succeeds only if the answer starts with the
  // declaration. The assertion also makes sure that the cut on the next line removes the
  // declaration and nothing else.
  ASSERT_EQ(answer.rfind(kDeclaration, 0), 0u) << answer;
  EXPECT_EQ(ids(answer.substr(sizeof kDeclaration - 1)), std::vector<int>{6});

  // Covers both failing requests below, yet the line with code -1 is expected once: the broken
  // procedure logs it, the unknown library 99 does not.
  mm::log::Capture capture;
  EXPECT_EQ(failure(listXml(forLibrary("99"))), "-1 The information could not be read from or written to the database.");
  {
    ScopedBody broken("MMGetDiskLibListForHybridCloud", ScopedBody::kBroken);
    EXPECT_EQ(failure(listXml(forLibrary("3"))), "-1 The information could not be read from or written to the database.");
  }
  EXPECT_EQ(capture.count(mm::log::Level::Error, "MMGetDiskLibListForHybridCloud sp call failed with error code [-1]"),
            1);
  // 4294967299 is 2^32 + 3. Cut to 32 bits it would be 3, an existing library, and the request
  // would be served for the wrong id.
  EXPECT_EQ(failure(listXml(forLibrary("4294967299"))),
            "-1 The request names id [4294967299], which does not fit an id.");
}

// The access flags of a mount path's first data server path.
TEST_F(LibraryViewsXml, DataServerTypeOfAMountPath) {
  addMountPath(12, 3, 2, 1);
  db.insert("MMDeviceController", {{"DeviceControllerId", 13}, {"DeviceId", 12}, {"ClientId", 2},
                                    {"DeviceAccessType", 0x24}, {"UserName", std::string()},
                                    {"UserPassword", std::string()}, {"Folder", std::string()}});
  db.insert("MMDeviceController", {{"DeviceControllerId", 14}, {"DeviceId", 12}, {"ClientId", 2},
                                    {"DeviceAccessType", 0x84}, {"UserName", std::string()},
                                    {"UserPassword", std::string()}, {"Folder", std::string()}});
  // Starts at -1, a value no expected result has, so a call that leaves the output unset is
  // noticed. It is set back before the calls that expect 0 for the same reason.
  int type = -1;
  EXPECT_TRUE(EvMediaMgr::CheckAndGetDataServerTypeConfiguredOnMountPath(12, type));
  EXPECT_EQ(type, 0x24);  // the second path, the first through a data server
  // Row 12 is the path that addMountPath made. Once its flags qualify it comes before 13, and the
  // answer moves from 0x24 to 0x94.
  db.exec("UPDATE MMDeviceController SET DeviceAccessType = 0x94 WHERE DeviceControllerId = 12");
  EXPECT_TRUE(EvMediaMgr::CheckAndGetDataServerTypeConfiguredOnMountPath(12, type));
  EXPECT_EQ(type, 0x94);  // the first path
  type = -1;
  EXPECT_TRUE(EvMediaMgr::CheckAndGetDataServerTypeConfiguredOnMountPath(11, type));
  EXPECT_EQ(type, 0);
  // Left to the end, as it lasts until the test returns. A failed read also sets the type to 0, so
  // only the return value tells it from a mount path that has no data server path.
  ScopedBody broken("MMS2GetDevicePathsForMountPath", ScopedBody::kBroken);
  mm::log::Capture capture;
  type = -1;
  EXPECT_FALSE(EvMediaMgr::CheckAndGetDataServerTypeConfiguredOnMountPath(12, type));
  EXPECT_EQ(type, 0);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Error fetching device list for mount path [12]."), 1);
}

// Eight vendors in their order, each with four texts; the same in another
// locale.
TEST_F(LibraryViewsXml, CloudVendors) {
  std::vector<std::string> answers;
  // Nothing but the sequence number differs between the two runs, and the comparison after the
  // loop requires identical answers.
  for (long long sequence : {77LL, 0x0409000000000001LL}) {
    const HostCallRun run = callXml("EvMediaMgr::onMsgGetCloudVendorListXML", "<EVGui_GetCloudVendorListReq/>",
                                    sequence);
    EXPECT_EQ(run.result, 0);
    EVGui::GetCloudVendorListResp answer;
    ASSERT_EQ(answer.unserialize(run.text), 0) << run.text;
    std::vector<int> types;
    std::vector<bool> endpoints;
    for (const VLMessageBase& v : *answer.findList(1)) {
      types.push_back(static_cast<int>(v.getInt(1)));
      endpoints.push_back(!v.getText(3).empty());
      ASSERT_NE(v.findTexts(4), nullptr);
      EXPECT_EQ(v.findTexts(4)->size(), 4u);
      EXPECT_FALSE(v.getText(2).empty());
    }
    // Checked by constant and, below, by number. The first ties the order to the vendors' names;
    // the second notices a constant whose value has changed, which clients of the XML would see.
    EXPECT_EQ(types, (std::vector<int>{AmazonS3, VerizonCloud, GoogleCloud, MicrosoftAzure, NIRVANIX_MFS,
                                       RACKSPACE_CLOUD_FILES, OPENSTACK, IRON_MOUNTAIN_ARCHIVE}));
    EXPECT_EQ(types, (std::vector<int>{2, 18, 19, 3, 4, 5, 14, 6}));
    EXPECT_EQ(endpoints, (std::vector<bool>{true, true, true, true, true, true, false, false}));
    answers.push_back(run.text);
  }
  EXPECT_EQ(answers[0], answers[1]);
  const HostCallRun bad = callXml("EvMediaMgr::onMsgGetCloudVendorListXML", "<EVGui_Other/>");
  EXPECT_EQ(failure(bad.text), "-1 The request could not be read.");
}

TEST_F(LibraryViewsXml, LibrarySpace) {
  // The mount path of SetUp belongs to library 4, so the 1000 and 400 given here are all that
  // library 3 has, and they come back as fields 4 and 5.
  addMountPath(12, 3, 2, 1, 1000, 400);
  const std::string request = "<EVGui_GetLibrarySpaceInfoReq libraryId=\"3\" mountPathId=\"0\"/>";
  HostCallRun run = callXml("EvMediaMgr::onMsgGetLibrarySpaceInfoReq", request);
  EXPECT_EQ(run.result, 0);
  ASSERT_EQ(run.text.rfind(kDeclaration, 0), 0u) << run.text;
  EVGui::GetLibrarySpaceInfoResp space;
  ASSERT_EQ(space.unserialize(run.text.substr(sizeof kDeclaration - 1)), 0);
  EXPECT_EQ(space.getInt(4), 1000);
  EXPECT_EQ(space.getInt(5), 400);

  struct Case {
    const char* what;
    std::string request;
    long long result;
    std::string text;  // the text afterwards
  };
  const std::string unknown = "<EVGui_GetLibrarySpaceInfoReq libraryId=\"99\"/>";
  // An unknown library is no error: the result is 0 and the text is emptied. A request that is
  // refused keeps its text and is told by the result alone.
  const Case cases[] = {
      {"no such library: no text", unknown, 0, ""},
      {"not the request", "<EVGui_Other/>", 0xB0002, "<EVGui_Other/>"},
      {"an id that does not fit", "<EVGui_GetLibrarySpaceInfoReq libraryId=\"4294967299\"/>", -1,
       "<EVGui_GetLibrarySpaceInfoReq libraryId=\"4294967299\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run = callXml("EvMediaMgr::onMsgGetLibrarySpaceInfoReq", c.request);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.text, c.text);
  }
  VLMessageBase::failNextInitializeForTest();
  run = callXml("EvMediaMgr::onMsgGetLibrarySpaceInfoReq", request);
  EXPECT_EQ(run.result, 0xB0001);
  EXPECT_EQ(run.text, request);

  db.insert("BrowserSessions", {{"SessionId", 5}, {"UserId", 1}, {"Closed", 1}});
  mm::log::Capture capture;
  // The hook puts the closed session's id on the message before the call. The request itself is
  // the one that was served above, so the session is the only cause of the failure.
  run = callXml("EvMediaMgr::onMsgGetLibrarySpaceInfoReq", request, 77,
                [](MessageInfo& info) { info.browserSessionId = 5; });
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.text, request);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "Browser session id [5] has been closed."), 1);
  EXPECT_EQ(capture.count(mm::log::Level::Error, "EvAppMgr::onMsgGetServerGroups"), 1);

  ScopedBody broken("MMGetLibSpaceInfoXML", ScopedBody::kBroken);
  // The result is the same -1 as for the closed session, but here the text is emptied: by the time
  // the procedure fails, the request text has been given up.
  run = callXml("EvMediaMgr::onMsgGetLibrarySpaceInfoReq", request);
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.text, "");
}

}  // namespace
