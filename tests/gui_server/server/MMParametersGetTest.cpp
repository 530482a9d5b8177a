// The get request of the media manager parameters: its one reply of type
// 8249, byte for byte, over the small database of MMParametersFixture.h;
// and what is left out when parts cannot be read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "MMParametersFixture.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/mm/BarcodePatternItem.h"

namespace {

using mm::test::words;
using Element = std::pair<uint32_t, std::string>;

// Runs the get request as a user without rights, so these tests also show that reading the
// parameters needs none. The default first word 0 returns the types of every id; another value is
// taken as one type id.
mm::test::HostCallRun getParameters(EvMediaMgr& mgr, unsigned int firstWord = 0) {
  return mm::test::callHost(mgr, "EvMediaMgr::onMsgGetMediaMgrParameters", mm::test::kNoRights,
                            [&](MessageInfo& info) {
                              // The number 77 has no meaning of its own, but elementsOf expects it
                              // back in the reply, so the two must be changed together.
                              info.header.sequenceNumber = 77;
                              info.setParameterWord(1, firstWord);
                            });
}

// Flattens the single reply into pairs of type and bytes, in the order sent. It checks with EXPECT
// and returns early because the ASSERT macros of googletest work only in functions that return
// void.
std::vector<Element> elementsOf(const mm::test::HostCallRun& run) {
  std::vector<Element> elements;
  EXPECT_EQ(run.replies.size(), 1u);
  // Without this return the lines below would index a reply that is not there.
  if (run.replies.size() != 1) return elements;
  EXPECT_EQ(run.replies[0].replyType, 8249u);
  EXPECT_EQ(run.replies[0].sequenceNumber, 77);
  for (const auto& e : run.replies[0].elements) elements.emplace_back(e.type, e.bytes);
  return elements;
}

// Gives the raw memory of one item, so the expected bytes follow the struct's own layout and size.
// The comparison therefore also covers the bytes behind the NUL of each text.
std::string pattern(int id, int type, int selected, int flag, const char* name, const char* description,
                    const char* beginsWith, const char* rangeFrom, const char* rangeTo) {
  barcodePatternItem item;
  item.patternId = id;
  item.patternType = type;
  item.isSelected = selected;
  item.flag = flag;
  // These copies have no bound: a new case must keep each text, with its NUL, within its field.
  std::strcpy(item.name, name);
  std::strcpy(item.description, description);
  std::strcpy(item.beginsWith, beginsWith);
  std::strcpy(item.rangeFrom, rangeFrom);
  std::strcpy(item.rangeTo, rangeTo);
  return std::string(reinterpret_cast<const char*>(&item), sizeof item);
}

// A configuration parameter record: name and display name in 128 bytes
// each, value, type, bounds, then the description, its NUL and three bytes.
std::string parameter(const std::string& name, const std::string& display, std::initializer_list<int> values,
                      const std::string& description) {
  // Pads each name to 128 bytes, so a name must not be longer than that. Z_FALLBACK_PARAM has 16
  // characters and gets 112 NUL bytes behind it.
  std::string record = name + std::string(128 - name.size(), '\0') + display + std::string(128 - display.size(), '\0');
  return record + words(values) + description + std::string(4, '\0');
}

const std::string kNoInformation = "There is no information available on the property you have selected.";

// Each test gets a new fixture object, so rows that one test inserts or deletes do not reach the
// next.
class GetParameters : public mm::test::DbTest {
 protected:
  void SetUp() override { mm::test::addParameterFixture(db); }
  EvMediaMgr mgr;
};

// Order is part of what is checked: media, drive and library thresholds, then the patterns, then a
// switch as the run 8900 to 8902, then each parameter as the run 9136, 9463, 9464.
TEST_F(GetParameters, TheReplyByteForByte) {
  // The negative months show that the years are cut toward zero: -30 / 12 is -2.5 and gives -2,
  // where rounding down would give -3. The columns left unset here are expected as 0.
  db.insert("MMMediaType", {{"MediaTypeId", 5}, {"MediaTypeName", std::string("DLT")}, {"MonthsInUseThreshold", -30}});
  const std::vector<Element> expected = {
      {7124, words({-1, 10, 2, 2, 300, -1, -1, 9, 4}) + "LTO7"},  // 30 months: 2 years
      {7124, words({-1, 0, -2, 0, 0, -1, -1, 0, 5}) + "DLT"},     // -30 months: -2 years
      {7125, words({-1, 1, 2, 3, 4, -1, -1, 540, 6000, 90, 6}) + "LTO7 drive"},
      {8363, words({11, 12, 13, 14, 3}) + "SCSI"},
      {8486, pattern(3, 0x01, 0, 1, "cleaning", "", "CLN", "", "")},
      {8486, pattern(7, 0x10, 0, 0, "ranged", "LTO range", "", "A00000", "A09999")},
      {8900, words({1}) + "fabricA"},
      {8901, "admin"},
      {8902, ""},  // the empty second text: length 0
      {9136, parameter("MMS2_CONFIG_MAX_THREAD_COUNT", "Maximum thread count", {20, 0, 1, 100},
                       "Controls the setting: maximum thread count.")},
      {9463, std::string("Maximum thread count") + '\0'},
      {9464, words({3})},
      // No text ids, no fallback name: its own name, the "no information"
      // description; type 1 is sent with the bounds 0 and 1.
      {9136, parameter("MMS2_CONFIG_SNAP_MULTI_TENANT_SITE", "MMS2_CONFIG_SNAP_MULTI_TENANT_SITE", {1, 1, 0, 1},
                       kNoInformation)},
      {9463, std::string("MMS2_CONFIG_SNAP_MULTI_TENANT_SITE") + '\0'},
      {9464, words({4})},
      // The fallback name, an empty description: length 276.
      {9136, parameter("Z_FALLBACK_PARAM", "Fallback shown", {4, 0, 0, 10}, "")},
      {9463, std::string("Fallback shown") + '\0'},
      {9464, words({5})},
  };
  const mm::test::HostCallRun run = getParameters(mgr);
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.result, 1);
  const std::vector<Element> elements = elementsOf(run);
  // This must stop the test on a mismatch, since the loop and the index 15 below rely on the size.
  ASSERT_EQ(elements.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(elements[i].first, expected[i].first) << "element " << i;
    EXPECT_EQ(elements[i].second, expected[i].second) << "element " << i << " of type " << expected[i].first;
  }
  // Index 15 is the record of Z_FALLBACK_PARAM: 128 + 128 bytes of names, 16 of values, no
  // description and 4 closing bytes make 276.
  EXPECT_EQ(elements[15].second.size(), 276u);
  // This text is the password the fixture stores for its switch. No element may carry it, not even
  // in its stored form.
  for (const Element& e : elements) EXPECT_EQ(e.second.find("stored-sealed"), std::string::npos);
}

// The word 5 matches only the media type inserted here, so the fixture's media type 4, drive type
// 6 and library type 3 must all drop out.
TEST_F(GetParameters, TheFirstWordSelectsOneTypeForTheThresholds) {
  db.insert("MMMediaType", {{"MediaTypeId", 5}, {"MediaTypeName", std::string("DLT")}});
  std::vector<Element> thresholds;
  // Patterns, switches and parameters are filtered out, because this test makes no statement about
  // them.
  for (const Element& e : elementsOf(getParameters(mgr, 5)))
    if (e.first == 7124 || e.first == 7125 || e.first == 8363) thresholds.push_back(e);
  // No drive or library type has the id 5.
  EXPECT_EQ(thresholds, (std::vector<Element>{{7124, words({-1, 0, 0, 0, 0, -1, -1, 0, 5}) + "DLT"}}));
}

// elementsOf still demands exactly one reply of type 8249, so an empty database must be answered
// and not met with silence.
TEST_F(GetParameters, EmptyTablesGiveABegunAndEndedReplyWithoutElements) {
  for (const char* table : {"MMMediaType", "MMDriveType", "MMLibraryType", "MMBarCodePatterns", "MMSanSwitch",
                            "MMConfigs"})
    db.exec(std::string("DELETE FROM ") + table);
  EXPECT_TRUE(elementsOf(getParameters(mgr)).empty());
}

// Breaks one table at a time. Each failure must cost the reply its own elements and leave the
// others in it.
TEST(GetParametersFailures, UnreadablePartsAreLoggedAndLeftOut) {
  const struct {
    const char* table;
    mm::log::Level level;
    const char* line;
    uint32_t absent;
  } cases[] = {
      {"MMMediaType", mm::log::Level::Debug, "Error retrieving media thresholds, error = ", 7124},
      {"MMDriveType", mm::log::Level::Debug, "Error retrieving drive thresholds, error = ", 7125},
      {"MMLibraryType", mm::log::Level::Debug, "Error retrieving library thresholds, error = ", 8363},
      {"MMBarCodePatterns", mm::log::Level::Debug, "Error retrieving the list of barcode Patterns, error = ", 8486},
      {"MMSanSwitch", mm::log::Level::Debug, "Failed to get switch list from Media Manager", 8900},
      {"MMConfigs", mm::log::Level::Error, "Failed to get Configuration parameter list for GUI", 9136},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // A new database for each pass keeps the table renamed in one case from being missing in the
    // next.
    mm::test::TestDb broken;
    mm::test::addParameterFixture(broken);
    // Renaming makes the query itself fail. Deleting the rows would not do, since an empty table
    // is a normal result, as the test above shows.
    broken.exec(std::string("ALTER TABLE ") + c.table + " RENAME TO Gone");
    EvMediaMgr mgr;
    // The capture starts anew in each pass and before the request, so the count of 1 below belongs
    // to this request alone.
    mm::log::Capture capture;
    const std::vector<Element> elements = elementsOf(getParameters(mgr));
    EXPECT_EQ(capture.count(c.level, c.line), 1);
    size_t absent = 0, others = 0;
    for (const Element& e : elements) (e.first == c.absent ? absent : others)++;
    EXPECT_EQ(absent, 0u);
    // Guards against a reply that lacks the broken part merely because it lacks everything.
    EXPECT_GT(others, 0u);
  }
}

}  // namespace
