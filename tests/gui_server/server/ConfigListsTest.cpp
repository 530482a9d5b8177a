// The configuration lists through the XML dispatcher: the categories with
// their display texts, and the values of named parameters, with what a
// failed read or a malformed request leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "support/TestDb.h"

namespace {

using mm::log::Level;

constexpr unsigned long long kCategoryList = 0x0d000899;
constexpr unsigned long long kParamList = 0x0a67c3a2;

class ConfigLists : public mm::test::DbTest {
 protected:
  // A fault that was armed but not cleared, for instance after a failed ASSERT, would otherwise
  // hit a statement of the next test.
  void TearDown() override { mm::db::fault::clearFaults(); }

  // The text is both request and answer: the dispatcher replaces it in place, and the returned
  // number is the dispatcher's own result.
  long dispatch(unsigned long long code, std::string& text) {
    MessageInfo context;
    context.header.sequenceNumber = 0x0409000000000001LL;  // not the default locale; the lists do not read it
    return mgr_.HandleMediaMgrXmlMsg(&context, 0, 0, 0, code, text);
  }

  // A null display string is stored as SQL NULL, which is different from an empty text.
  void category(int id, const char* name, const char* displayString) {
    db.insert("MMConfigCategory", {{"nConfigSubSystemId", id},
                                   {"name", std::string(name)},
                                   {"displayString", displayString ? mm::db::SqlValue(std::string(displayString))
                                                                   : mm::db::SqlValue(nullptr)}});
  }

  EvMediaMgr mgr_;
};

TEST_F(ConfigLists, CategoriesAreListedByIdWithTheirDisplayTexts) {
  category(0, "none", "Never listed");
  category(1, "mm", "Own text of one");
  category(2, "aging", nullptr);
  category(7, "seven", nullptr);
  // Inserted after id 7, so that an answer in insertion order would fail the test.
  category(3, "three", "Three");
  // The category list takes no parameters, and an unrelated element is accepted as its request.
  std::string text = "<EVGui_Whatever/>";
  EXPECT_EQ(dispatch(kCategoryList, text), 0);
  EVGui::MMConfigCatagoryResp answer;
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  std::vector<std::string> rows;
  for (const VLMessageBase& c : *answer.findList(1))
    rows.push_back(std::to_string(c.getInt(1)) + " " + c.getText(2) + " [" + c.getText(3) + "]");
  // Ids 1 and 2 get fixed texts: that of id 1 wins over the one in its row, and that of id 2
  // stands in for the NULL. Id 3 shows its own text, and id 7, which has neither, an empty one. Id
  // 0 is left out.
  EXPECT_EQ(rows, (std::vector<std::string>{"1 mm [Service Configuration]", "2 aging [Data Aging]", "3 three [Three]",
                                            "7 seven []"}));
}

TEST_F(ConfigLists, ATableOfIdZeroAloneGivesAnAnswerWithoutCategories) {
  category(0, "none", nullptr);
  std::string text;
  EXPECT_EQ(dispatch(kCategoryList, text), 0);
  EVGui::MMConfigCatagoryResp answer;
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(answer.unserialize(text), 0) << text;
  // Without categories the list is absent from the answer, not present and empty, so a reader must
  // check for null.
  EXPECT_EQ(answer.findList(1), nullptr);
}

TEST_F(ConfigLists, AFailedCategoryReadLeavesNoText) {
  category(1, "mm", nullptr);
  mm::log::Capture capture;
  // Armed after the insert, so that the first statement counted is the read of the categories.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, 1);
  std::string text = "<request/>";
  EXPECT_EQ(dispatch(kCategoryList, text), -1);
  // The request text is cleared as well, so the caller cannot take it for an answer.
  EXPECT_EQ(text, "");
  EXPECT_EQ(capture.count(Level::Error, "Error retrieving MMConfigCategory, error = "), 1);
}

// Building the request with the message class escapes the names, so a name with quotes still gives
// well-formed XML.
std::string paramRequest(const std::vector<std::string>& names) {
  MediaManager::MMConfigsParamReq request;
  for (const std::string& n : names) request.texts(1)->push_back(n);
  std::string text;
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

struct ParamCase {
  const char* what;
  std::vector<std::string> names;
  // Counts from 1 over the statements the dispatch runs. Each name takes one read, so 3 fails the
  // read of the third name.
  int failStatement;                 // 0: none
  std::vector<std::string> answered;  // "name=value", in order
  bool errorPart;
  // Compared only when errorPart is set.
  long long errorCode;
};

TEST_F(ConfigLists, ParametersAreAnsweredInRequestOrderUntilAReadFails) {
  db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_A")}, {"value", 4}});
  db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_B")}, {"value", -2}});
  // An unknown name is skipped without an entry, and a repeated name is answered each time. A
  // failed read also drops the values read before it: in the last case two reads succeed, yet the
  // answer holds only the error.
  const ParamCase cases[] = {
      {"none known", {"MMS2_CONFIG_NONE", "' OR 1=1 --"}, 0, {}, false, 0},
      {"no name", {}, 0, {}, false, 0},
      {"one twice",
       {"MMS2_CONFIG_A", "MMS2_CONFIG_B", "MMS2_CONFIG_NONE", "MMS2_CONFIG_A"},
       0,
       {"MMS2_CONFIG_A=4", "MMS2_CONFIG_B=-2", "MMS2_CONFIG_A=4"},
       false,
       0},
      {"third read fails", {"MMS2_CONFIG_A", "MMS2_CONFIG_B", "MMS2_CONFIG_A"}, 3, {}, true, mm::db::kErrInjected},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.what);
    mm::log::Capture capture;
    std::string text = paramRequest(c.names);
    // Armed only now, so that the inserts above do not use up the count.
    if (c.failStatement) mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, c.failStatement);
    // A failed read still returns 0; the caller learns of it from the error object in the answer.
    EXPECT_EQ(dispatch(kParamList, text), 0);
    mm::db::fault::clearFaults();
    MediaManager::MMConfigsParamResp answer;
    ASSERT_EQ(answer.unserialize(text), 0) << text;
    std::vector<std::string> answered;
    // The list is null when no value was answered, which counts as an empty result here.
    if (const MessageList* list = answer.findList(1))
      for (const VLMessageBase& p : *list) answered.push_back(p.getText(1) + "=" + std::to_string(p.getInt(2)));
    EXPECT_EQ(answered, c.answered);
    const VLMessageBase* error = answer.findObject(2);
    ASSERT_EQ(error != nullptr, c.errorPart) << text;
    if (error) {
      EXPECT_EQ(error->getInt(1), c.errorCode);
    }
    EXPECT_EQ(capture.count(Level::Error, "Error occurred while getting MMConfigs value for paramter request"),
              c.errorPart ? 1 : 0);
  }
}

TEST_F(ConfigLists, AMalformedParameterRequestIsLeftAsItIs) {
  mm::log::Capture capture;
  for (const std::string request : {"<MediaManager_MMConfigsParamReq", "<EVGui_IdName id=\"1\"/>"}) {
    std::string text = request;
    // The result is 0 here too, so only the unchanged text and the log show that the request was
    // not understood.
    EXPECT_EQ(dispatch(kParamList, text), 0);
    EXPECT_EQ(text, request);
  }
  // An empty request would leave nothing to answer: the failure response.
  std::string text;
  EXPECT_EQ(dispatch(kParamList, text), 0);
  EVGui::GenericResp failure;
  ASSERT_EQ(failure.unserialize(text), 0) << text;
  EXPECT_EQ(failure.getInt(1), 157);
  // The capture spans the whole test: two malformed requests and the empty one make three entries.
  EXPECT_EQ(capture.count(Level::Error, "Failed to unserialize MMConfigsParamReq xml string."), 3);
}

}  // namespace
