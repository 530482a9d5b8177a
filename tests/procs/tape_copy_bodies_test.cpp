// The SQLite bodies of the tape-to-tape copy procedures, run through their
// bindings on the media configuration of MediaConfig.h: the libraries with
// spare media for a medium, the spare media of a target library, the media
// agents of two libraries, and the validation of one copy, with one binding
// object run again on new inputs under one state word as the callers do.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/MMDoTape2TapeCopyValidation.h"
#include "Db/Proc/MMGetCompatibleListOfMediaForTape2TapeCopy.h"
#include "Db/Proc/MMGetLibrariesWithSpareMediaForTTC.h"
#include "Db/Proc/MMGetMediaAgentsForTape2TapeCopy.h"
#include "platform/log/ErrorTrans.h"
#include "procs/BaseScope.h"
#include "procs/MediaConfig.h"
#include "procs/ReadRows.h"

namespace {

using mm::test::BaseScope;
using mm::test::kAdminUser;
using mm::test::readRows;
using Ids = std::vector<int>;

class TapeCopyBodies : public mm::test::MediaConfig {};

// The rows one object gives for each input in turn, read as the callers
// read them: one state word for the whole walk.
template <typename X, typename Pick>
std::vector<std::vector<int>> walk(X& object, const std::vector<std::pair<int, int>>& inputs, Pick pick) {
  std::vector<std::vector<int>> all;
  int state = 0;
  for (const auto& [first, second] : inputs) {
    object.setValues(first, second);
    std::vector<int> rows;
    int code = 0;
    while ((code = getNextRow(&object, &state, -1, 0)) == 0) rows.push_back(pick(*object.getDataPtr()));
    EXPECT_EQ(code, 100) << object.getErrorStr(code);
    all.push_back(rows);
  }
  return all;
}

// Libraries with spare media of the medium's type, its own included; the
// second medium's rows come although the state word counted the first's.
TEST_F(TapeCopyBodies, LibrariesWithSpareMediaOfTheMediumsType) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMGetLibrariesWithSpareMediaForTTC libraries(nullptr);
    const auto pick = [](const MMGetLibrariesWithSpareMediaForTTC_t& r) { return r.o_libraryId; };
    EXPECT_EQ(walk(libraries, {{1001, kAdminUser}, {2003, kAdminUser}, {9999, kAdminUser}, {1001, 77}}, pick),
              (std::vector<Ids>{{1, 2}, {4}, {}, {}}));
    libraries.setValues(2003, kAdminUser);
    ASSERT_EQ(getOneRow(&libraries, false, -1, 0), 0);
    EXPECT_STREQ(libraries.getDataPtr()->o_libraryName, "Tape C");
  }
}

TEST_F(TapeCopyBodies, SpareMediaOfTheTargetGroupedBySpareGroup) {
  db.exec("UPDATE MMMedia SET SpareGroupId = 35 WHERE MediaId = 1002");
  MMGetCompatibleListOfMediaForTape2TapeCopy media(nullptr);
  const auto pick = [](const MMGetCompatibleListOfMediaForTape2TapeCopy_t& r) { return r.o_mediaId; };
  EXPECT_EQ(walk(media, {{1001, 2}, {1001, 1}, {2003, 4}, {1001, 4}}, pick),
            (std::vector<Ids>{{2001, 2002}, {1004, 1002}, {4001}, {}}));
  media.setValues(1001, 2);
  ASSERT_EQ(getOneRow(&media, false, -1, 0), 0);
  const MMGetCompatibleListOfMediaForTape2TapeCopy_t& r = *media.getDataPtr();
  EXPECT_STREQ(r.o_barcode, "B001");
  EXPECT_EQ(r.o_spareGroupId, 32);
  EXPECT_STREQ(r.o_spareGroupName, "Default B");
  EXPECT_EQ(r.o_libraryId, 2);
  EXPECT_STREQ(r.o_libraryName, "Tape B");
}

TEST_F(TapeCopyBodies, MediaAgentsControllingDrivesOfBothLibraries) {
  MMGetMediaAgentsForTape2TapeCopy agents(nullptr);
  const auto pick = [](const MMGetMediaAgentsForTape2TapeCopy_t& r) { return r.o_clientId; };
  controller(5, 600, 101);  // a second controller of one drive counts once
  EXPECT_EQ(walk(agents, {{1, 2}, {2, 1}, {1, 1}, {1, 4}, {9, 1}}, pick),
            (std::vector<Ids>{{500}, {500}, {500, 600}, {}, {}}));
}

// Each check of the validation in turn, on both bases: exactly one row, and
// a code that the error translation knows.
TEST_F(TapeCopyBodies, ValidationAnswersTheFirstFailingCheck) {
  struct Case {
    const char* what;
    int assigned, spare, source, target, agent;
    int code;
  };
  const Case cases[] = {
      {"valid", 1001, 2001, 1, 2, 500, 0},
      {"valid within one library", 1001, 1002, 1, 1, 600, 0},
      {"unknown spare medium", 1001, 9999, 1, 2, 500, 69},
      {"unknown assigned medium", 9999, 2001, 1, 2, 500, 69},
      {"one medium", 1001, 1001, 1, 1, 500, 4},
      {"source library not the medium's", 1001, 2001, 2, 2, 500, 4},
      {"target library not the medium's", 1001, 2001, 1, 1, 500, 4},
      {"assigned medium without data", 1002, 2001, 1, 2, 500, 2661},
      {"assigned medium aged", 1005, 2001, 1, 2, 500, 2660},
      {"spare medium in a media group", 1001, 1005, 1, 1, 500, 2662},
      {"other media type", 1001, 2003, 1, 2, 500, 476},
      {"agent on one library only", 1001, 2001, 1, 2, 600, 36},
      {"agent on neither", 1001, 2001, 1, 2, 700, 36},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MMDoTape2TapeCopyValidation validation(nullptr);
      validation.setValues(c.assigned, c.spare, c.source, c.target, c.agent, 0);
      const auto rows = readRows(validation, [](const MMDoTape2TapeCopyValidation_t& r) {
        return std::pair{r.o_errorCode, r.o_shouldFail};
      });
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].first, c.code);
      EXPECT_EQ(rows[0].second, c.code != 0 ? 1 : 0);
      if (c.code != 0) {
        EXPECT_NE(ErrorTrans::getEvEventErrorCodeID(c.code), 0);
      }
    }
  }
}

}  // namespace
