// The media movement families beyond their description rows
// (drive_families_test.cpp) and integer inputs (call_binding_test.cpp):
// their text inputs on both database bases (room, quotes, size), the
// stamps that are not digits, the typed values setKVDBValues takes, and the
// new row structs with their heap texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "Db/Proc/MMS2CloneHaulMarkPolicy.h"
#include "Db/Proc/MMS2GetContainersList.h"
#include "Db/Proc/MMS2GetHaulMarkPoliciesforLibrary.h"
#include "Db/Proc/MMS2GetShelfLibList.h"
#include "Db/Proc/MMS2GetTmMediaForPolicyRuleSP.h"
#include "Db/Proc/MMS2GetTmPolicyToCopyUpdateList.h"
#include "Db/Proc/MMS2GettmActions.h"
#include "Db/Proc/MMS2GettmMovementPolicyList.h"
#include "Db/Proc/MMS2GettmRules.h"
#include "Db/Proc/MMS2UpdateHaulMarkPolicyDetails.h"
#include "procs/BaseScope.h"

namespace {

using mm::test::BaseScope;

// One row drives both base tests: `size` and `formatted` are read only under the old base,
// `intValue` only under the new one, while `bind` and `text` serve both.
struct TextCase {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing; each one
  // fixes its class and its integer.
  std::unique_ptr<DBtable> (*bind)(const std::string& text);
  std::string text;
  // Follows the raw text length. A lone quoted text adds 4, an integer before it brings that to
  // 19, and the N prefix to 20, so O'Brien gives 20 + 7 = 27.
  unsigned long size;     // the values-clause size on the old base
  std::string formatted;  // the argument text on the old base
  // -1 can mark "none" because the integers in the table are 0 or more; the rules row really binds
  // 0.
  int intValue;           // the integer bound before the text on the new base (-1: none)
};

// The text comes first here so that the trailing pack can be deduced, but it is handed to
// setValues last: bound<X>(t, 12) calls setValues(12, text).
template <typename X, typename... Before>
std::unique_ptr<DBtable> bound(const std::string& text, Before... before) {
  auto object = std::make_unique<X>(nullptr);
  object->setValues(before..., text.c_str());
  return object;
}

// The two tags add 59 characters to the 70,000, which puts the text past 65,536. It has to stay
// above kTextCases, whose initialiser copies it and measures its length.
const std::string kLarge = "<Api_UpdateHaulMarkPolicyReq>" + std::string(70000, 'x') + "</Api_UpdateHaulMarkPolicyReq>";

const TextCase kTextCases[] = {
    {"rules (0, '')", [](const std::string& t) { return bound<MMS2GettmRules>(t, 0); }, "", 19, "0,''", 0},
    {"clone (12, Copy1)", [](const std::string& t) { return bound<MMS2CloneHaulMarkPolicy>(t, 12); }, "Copy1", 25,
     "12,N'Copy1'", 12},
    {"clone (12, O'Brien)", [](const std::string& t) { return bound<MMS2CloneHaulMarkPolicy>(t, 12); }, "O'Brien",
     27, "12,N'O''Brien'", 12},
    {"clone (3, x' ; DELETE FROM HMPolicy --)",
     [](const std::string& t) { return bound<MMS2CloneHaulMarkPolicy>(t, 3); }, "x' ; DELETE FROM HMPolicy --", 48,
     "3,N'x'' ; DELETE FROM HMPolicy --'", 3},
    {"update ('')", [](const std::string& t) { return bound<MMS2UpdateHaulMarkPolicyDetails>(t); }, "", 4, "''", -1},
    {"update (above 64 KB)", [](const std::string& t) { return bound<MMS2UpdateHaulMarkPolicyDetails>(t); }, kLarge,
     kLarge.size() + 4, "'" + kLarge + "'", -1},
    {"copy update list (1, list)",
     [](const std::string& t) { return bound<MMS2GetTmPolicyToCopyUpdateList>(t, 1); },
     "<MediaManager_HMPolicyToCopyList/>", 19 + 34, "1,'<MediaManager_HMPolicyToCopyList/>'", 1},
};

TEST(MovementFamilies, OldBaseMakesRoomForTheWholeTextAndDoublesItsQuotes) {
  // Opened before any bind, since the base in force decides whether setValues leaves argument text
  // or bound inputs.
  BaseScope base(0);
  for (const TextCase& c : kTextCases) {
    std::unique_ptr<DBtable> p = c.bind(c.text);
    EXPECT_EQ(p->sizeHint(), c.size) << c.what;
    EXPECT_EQ(p->formattedText(), c.formatted) << c.what;
    EXPECT_EQ(p->boundInputCount(), 0u) << c.what;
  }
}

TEST(MovementFamilies, NewBaseBindsTheIntegerThenTheWholeText) {
  BaseScope base(1);
  for (const TextCase& c : kTextCases) {
    std::unique_ptr<DBtable> p = c.bind(c.text);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(p->formattedText(), "");
    // Serves as both the index of the text and the number of inputs before it: clone has its text
    // at 1 of 2 inputs, update at 0 of 1.
    const size_t texts = c.intValue >= 0 ? 1 : 0;
    // Fatal, because the indexing below relies on this count; a failure ends the whole test, so
    // later rows are not tried.
    ASSERT_EQ(p->boundInputCount(), texts + 1);
    if (c.intValue >= 0) {
      // The type code is checked before the static_cast, which does no check of its own.
      ASSERT_EQ(p->boundInputs()[0]->getDataType(), 1);
      EXPECT_EQ(static_cast<const KVDBInt*>(p->boundInputs()[0])->value(), c.intValue);
    }
    const KVDBDataTypeBase* text = p->boundInputs()[texts];
    ASSERT_EQ(text->getDataType(), 6);
    EXPECT_FALSE(text->isNull());
    // A bound text keeps its quotes single: O'Brien arrives as it was given, unlike the doubled
    // form on the old base.
    EXPECT_EQ(static_cast<const KVDB_string*>(text)->value(), c.text);
    EXPECT_TRUE(p->m_ownsInputs);
  }
}

// Compares the exact member pointer type, so a changed parameter, or an added overload that makes
// the address ambiguous, stops the build.
static_assert(std::is_same_v<decltype(&MMS2GettmRules::setKVDBValues), void (MMS2GettmRules::*)(KVDBInt*, KVDB_string*)>);
static_assert(std::is_same_v<decltype(&MMS2CloneHaulMarkPolicy::setKVDBValues),
                             void (MMS2CloneHaulMarkPolicy::*)(KVDBInt*, KVDB_string*)>);

TEST(MovementFamilies, StampsThatAreNotDigitsAreCopiedWhole) {
  BaseScope base(1);
  MMS2UpdateHaulMarkPolicyDetails update(nullptr);
  MMS2GetTmPolicyToCopyUpdateList copies(nullptr);
  MMS2GetHaulMarkPoliciesforLibrary library(nullptr);
  // The casts give the braced list one element type, without which the loop could not deduce it.
  for (DBtable* object : {static_cast<DBtable*>(&update), static_cast<DBtable*>(&copies),
                          static_cast<DBtable*>(&library)}) {
    EXPECT_STREQ(object->m_revision, "00d:0000000000000000") << object->getTableName();
  }
  // 20 characters plus the terminator, so the stamp fills its array exactly.
  EXPECT_EQ(sizeof update.m_revision, 21u);
  EXPECT_STREQ(update.m_description, "Procedure MMS2UpdateHaulMarkPolicyDetails");
  EXPECT_STREQ(update.m_columnList, "o_errorCode, o_errorString");
}

// A new row holds 0 in every number, "" in every fixed text (the longest,
// 12,288 characters, included) and null in every heap text.
TEST(MovementFamilies, NewRowStructsAreEmpty) {
  // Declared without braces on purpose of the check: the values seen must come from the struct's
  // own initialisation.
  MMS2GettmMovementPolicyList_t list;
  EXPECT_EQ(list.o_PolicyDescript, nullptr);
  EXPECT_STREQ(list.o_PolicyName, "");
  MMS2GetShelfLibList_t shelf;
  EXPECT_EQ(shelf.o_libraryDescription, nullptr);
  MMS2UpdateHaulMarkPolicyDetails_t update;
  EXPECT_EQ(update.o_errorCode, 0);
  EXPECT_EQ(update.o_errorString, nullptr);
  MMS2GetHaulMarkPoliciesforLibrary_t library;
  EXPECT_EQ(library.o_Description, nullptr);
  MMS2GetContainersList_t containers;
  EXPECT_EQ(sizeof containers.o_Description, 12289u);
  EXPECT_STREQ(containers.o_Description, "");
  EXPECT_EQ(containers.o_dueBackDateInt, 0);
  MMS2GetTmMediaForPolicyRuleSP_t media;
  EXPECT_EQ(media.o_DueBackTimeInt, 0);
  EXPECT_STREQ(media.o_ArchGroupCopyName, "");
  MMS2GettmActions_t actions;
  EXPECT_EQ(actions.o_ActionJobId, 0);
  EXPECT_STREQ(actions.o_RecallReason, "");
  MMS2CloneHaulMarkPolicy_t clone;
  // 4 + 256 + 4 bytes, with no padding between the fields.
  EXPECT_EQ(sizeof clone, 264u);  // i, s256, i
  EXPECT_STREQ(clone.errorString, "");
}

}  // namespace
