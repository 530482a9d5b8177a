// The media list builder through its get requests: the record of each list
// kind byte for byte where its order matters, the brief forms, the drive
// kind's placeholder and offline reason, the status elements of requester
// type 13, and refused kinds and ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaListsFixture.h"
#include "platform/log/LogSink.h"

namespace {

using mm::test::elementsOf;
using mm::test::idsText;
using mm::test::idText;
using mm::test::lookup;
using mm::test::ReplyElement;
using mm::test::typesOf;
using mm::test::valueOfSide;
using mm::test::words;

class MediaListBuilder : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addMediaListsFixture(db); }
  EvMediaMgr mgr;
};

// Medium 101's record in a spare group list: general elements (its copy and
// group), then the group kinds' detail elements.
TEST_F(MediaListBuilder, SpareGroupRecordByteForByte) {
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetSpareMediaGroupChildren", {0, 0, 1, 10});
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.result, 1);
  const std::vector<ReplyElement> expected = {
      {2250, idText(101, "B101")},
      {2231, idText(6, "Gold")},
      {8015, idText(7, "Primary")},
      {9143, words({0})},
      {4122, words({0})},
      {9022, words({0})},
      {2050, idText(10, "Scratch")},
      {9175, words({1})},
      {9140, words({0})},
      {8262, idText(1, "Tape Lib")},
      {8217, "U101"},
      {2254, idsText(1, 40, "Slot 4")},
      {8150, words({1004})},
      {8198, words({0})},
      {8274, words({0x80})},  // its first side is active
      {9493, words({0})},
      {8107, idText(0, "")},
      {9182, words({0, 0, 0, 0})},
      {2261, words({0, 1000})},
      {8226, valueOfSide(30, 0)},
      {9793, words({0})},
  };
  EXPECT_EQ(elementsOf(run, 1091), expected);
}

TEST_F(MediaListBuilder, RefusedKindsAddNothing) {
  for (unsigned int kind : {0u, 5u, 13u, 99u}) {
    SCOPED_TRACE(kind);
    mm::log::Capture log;
    const auto run = lookup(mgr, "EvMediaMgr::onMsgGetMediaForGroup", {0, 0, 1, 10, kind});
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(elementsOf(run, 1045).empty());
    EXPECT_EQ(log.count(mm::log::Level::Error, "Unknown operation type [" + std::to_string(kind) + "]"), 1);
  }
}

// Kind 1: an empty drive sends only its offline reason (4 bytes); an
// occupied drive whose medium is not known a placeholder first; a drive
// with a known medium its record; a drive without a row nothing.
TEST_F(MediaListBuilder, DriveKind) {
  struct Case {
    unsigned int drive;
    std::vector<ReplyElement> elements;
  };
  const Case cases[] = {
      {51, {{9584, words({2})}}},
      {52,
       {{2250, idText(0, "")},
        {8217, ""},
        {2254, idsText(2, 52, "")},
        {8262, idText(0, "Not available")},
        {8274, words({0})},
        {8107, idText(0, "")},
        {9182, words({0, 0, 0, 0})},
        {9584, words({3})}}},
      {50,
       {{2250, idText(104, "B104")},
        {8150, words({0})},
        {9597, words({1})},
        {9603, idText(0, "lsct1")},
        {8217, ""},
        {2254, idsText(2, 50, "Drive 1")},
        {8262, idText(1, "Tape Lib")},
        {8274, words({0})},
        {9493, words({0})},
        {8107, idText(0, "")},
        {9182, words({0, 0, 0, 0})},
        {9793, words({0})},
        {9584, words({0})}}},
      {53, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    const auto run = lookup(mgr, "EvMediaMgr::onMsgGetDriveChildren", {0, 0, 1, c.drive});
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(elementsOf(run, 1090), c.elements);
  }
  // Brief: the medium's general part and the drive facts only.
  const auto brief = lookup(mgr, "EvMediaMgr::onMsgGetDriveChildren", {0, 0, 1, 50},
                            [](MessageInfo& info) { info.includeProperties = true; });
  EXPECT_EQ(typesOf(elementsOf(brief, 1090)), (std::vector<uint32_t>{2250, 8150, 9597, 9603, 9584}));
}

// Exported media sit at their export location (type 3) whatever their
// record says; requester type 13 repeats the library element.
TEST_F(MediaListBuilder, ExportedMediaAtTheirExportLocation) {
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetLibraryExportedMedia", {0, 0, 1},
                          [](MessageInfo& info) { info.requesterValue = 13; });
  const auto elements = elementsOf(run, 8245);
  EXPECT_EQ(typesOf(elements), (std::vector<uint32_t>{2250, 9140, 8262, 8217, 2255, 2254, 8274, 8107, 9182, 2261,
                                                      8226, 9518, 9793, 8218, 8219, 8262}));
  ASSERT_EQ(elements.size(), 16u);
  EXPECT_EQ(elements[5].second, idsText(3, 5, ""));  // its record's location is the slot: no name of it
  EXPECT_EQ(elements[15].second, idText(1, "Tape Lib"));
}

// Brief group and assigned lists: the general elements, then the medium's
// whole properties closed by their own row end.
TEST_F(MediaListBuilder, BriefListsCarryEachMediumsProperties) {
  for (const char* handler : {"EvMediaMgr::onMsgGetSpareMediaGroupChildren", "EvMediaMgr::onMsgGetLibraryAssignedMedia"}) {
    SCOPED_TRACE(handler);
    const auto run = lookup(mgr, handler, {0, 0, 1, 10}, [](MessageInfo& info) { info.includeProperties = true; });
    const auto types = typesOf(elementsOf(run, run.replies.empty() ? 0 : run.replies[0].replyType));
    ASSERT_GT(types.size(), 9u);
    EXPECT_EQ(std::vector<uint32_t>(types.begin(), types.begin() + 10),
              (std::vector<uint32_t>{2250, 2231, 8015, 9143, 4122, 9022, 2050, 9175, 9140, 8230}));
    EXPECT_EQ(types.back(), 2052u);
  }
}

// Kind 2: the identified media, then the unidentified ones, whose unique id
// reads "Not identified" unless display bit 0x40000 is set; brief keeps the
// unidentified records whole.
TEST_F(MediaListBuilder, LibraryKindIdentifiedThenUnidentified) {
  const auto brief = lookup(mgr, "EvMediaMgr::onMsgGetMediaForGroup", {0, 0, 1, 0, 2},
                            [](MessageInfo& info) { info.includeProperties = true; });
  const auto elements = elementsOf(brief, 1045);
  std::vector<uint32_t> expected = {2250, 2231, 8015, 9143, 4122, 9022, 2050, 9175, 9140,  // 101
                                    2250, 9140,                                             // 103
                                    2250, 9140,                                             // 104
                                    2250, 8217, 2254, 8262, 8274, 9493, 8107, 9182, 9793};  // 102
  EXPECT_EQ(typesOf(elements), expected);
  ASSERT_EQ(elements.size(), expected.size());
  EXPECT_EQ(elements[14].second, "Not identified");

  db.exec("UPDATE MMMedia SET LastWriteLibraryId = 9 WHERE MediaId = 102");  // display bit 0x40000
  const auto marked = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetMediaForGroup", {0, 0, 1, 0, 2},
                                        [](MessageInfo& info) { info.includeProperties = true; }),
                                 1045);
  ASSERT_EQ(marked.size(), expected.size());
  EXPECT_EQ(marked[14].second, "");
}

// Requester type 13 adds each library medium's description, cut into
// pieces of 4,103 bytes while more than 4,102 remain, and its side status.
TEST_F(MediaListBuilder, StatusDescriptionPieces) {
  struct Case {
    size_t length;
    std::vector<size_t> pieces;
  };
  const Case cases[] = {{0, {0}}, {4102, {4102}}, {4103, {4103}}, {4104, {4103, 1}}, {8207, {4103, 4103, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    db.exec("UPDATE MMMedia SET Descript = ?1 WHERE MediaId = 101",
            {c.length == 0 ? mm::db::SqlValue(nullptr) : mm::db::SqlValue(std::string(c.length, 'd'))});
    const auto run = lookup(mgr, "EvMediaMgr::onMsgGetMediaForGroup", {0, 0, 1, 0, 2}, [](MessageInfo& info) {
      info.includeProperties = true;
      info.requesterValue = 13;
    });
    const auto elements = elementsOf(run, 1045);
    std::vector<size_t> pieces;
    std::string status;
    for (size_t i = 0; i < elements.size() && elements[i].second != idText(103, "B103"); ++i) {
      if (elements[i].first == 8158) pieces.push_back(elements[i].second.size());
      if (elements[i].first == 2252) status = elements[i].second;
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(status, idText(0, "Media status active"));
  }
}

TEST_F(MediaListBuilder, AnIdWordThatDoesNotFitIsRefusedWithAPlainReply) {
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetLibraryAssignedMedia", {0, 0, 0x80000001u});
  EXPECT_EQ(run.result, 0);
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].replyType, 0u);  // the plain reply
  EXPECT_EQ(run.replies[0].find(1)->i32(), 0);
  EXPECT_NE(run.replies[0].find(2)->text().find("2147483649"), std::string::npos);
}

}  // namespace
