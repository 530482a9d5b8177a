// What a media movement rule takes media from, asked on every path that
// stores a rule or gives a policy one: the binary policy create, clone and
// change, the rule control's create and change, the XML update and create.
// The right on every media movement policy does not answer for a source:
// user 12 holds it alone and is refused on each path (nothing changed, no
// record); user 49 holds it with media movement on the shelf library and
// is served on each.  Then what the rule stores decides what is asked: a
// source's kind as the builder stores it, and the stored sources an XML
// update keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaMovementXmlFixture.h"

namespace {

using namespace mm::test::movement;
using Lines = std::vector<std::string>;

constexpr int kPolicyOnly = 12;    // manages every media movement policy
constexpr int kPolicyMover = 49;   // the same, and moves the shelf library's media

// Users 12 and 49 (each managing the vault too), and the source of the
// stored rule of "Weekly": the shelf library's media, which a clone of it
// takes too.
void addSourcesWorld(mm::test::TestDb& db) {
  using namespace mm::security;
  addFixture(db);
  db.insert("SecUsers", {{"UserId", kPolicyOnly}, {"UserName", std::string("policyonly")}});
  db.insert("SecUsers", {{"UserId", kPolicyMover}, {"UserName", std::string("policy3mover")}});
  grant(db, kPolicyOnly, kRightManage, kEntityMovementPolicy, 0);
  grant(db, kPolicyMover, kRightManage, kEntityMovementPolicy, 0);
  grant(db, kPolicyMover, kRightMediaMovement, kEntityLibrary, kShelf);
  // Both may send media to the vault, where the paths below put them.
  grant(db, kPolicyOnly, kRightManage, kEntityExportLocation, kVault);
  grant(db, kPolicyMover, kRightManage, kEntityExportLocation, kVault);
  db.insert("HMRuleToSchema", {{"RuleId", kWeekly}, {"SchemaType", 2}, {"Param", kShelf}, {"Flag", 4}});
}

// An XML request's libraries: the rule part's list of library entities.
void addLibrary(VLMessageBase* policy, int library) {
  KvEntities::LibraryEntity entity;
  entity.setInt(0, library);
  policy->object(3)->list(1)->append(entity);
}

TEST(RuleSources, OneAnswerOnEveryPath) {
  const std::string refused = "User [12] does not have the right to move the media of library [2].";
  const Element shelfSource = location(8463, kShelf, 0x21, "Shelf one");
  Api::UpdateHaulMarkPolicyReq update;
  entity(update.object(1), 1, kWeekly, "Weekly");
  addLibrary(update.object(1), kShelf);
  Api::CreateHaulMarkPolicyReq create;
  entity(create.object(1), 1, 0, "Evil3");
  addLibrary(create.object(1), kShelf);
  create.object(1)->object(3)->object(4)->object(4)->setInt(1, 1);
  create.object(1)->object(5)->setInt(1, 2);
  entity(create.object(1)->object(5), 3, kVault, "Vault");
  const struct {
    const char* name;
    std::function<Answer(int user)> run;
    std::string refusal;  // the refused answer of user 12
  } paths[] = {
      {"binary create",
       [&](int user) {
         return binaryAnswer(kPolicyControl,
                         {idText(8462, 0, "EvilPolicy"), location(8464, kVault, 0x2, "Vault"),
                          plainRule(-1, "evil-rule"), shelfSource, op(1)},
                         user);
       },
       "1 0 " + refused},
      {"binary clone of a policy whose rule takes the shelf's media",
       [](int user) { return binaryAnswer(kPolicyControl, {idText(8462, kWeekly, "Weekly copy"), op(115)}, user); },
       "115 0 " + refused},
      {"binary change rewriting the policy's rule",
       [&](int user) {
         return binaryAnswer(kPolicyControl,
                         {idText(8462, kWeekly, "Weekly"), location(8464, kVault, 0x2, "Vault"),
                          plainRule(-1, "weekly rule", kWeekly), shelfSource, op(3)},
                         user);
       },
       "3 0 " + refused},
      {"rule control create",
       [&](int user) {
         return binaryAnswer(kRuleControl, {plainRule(-1, "evil-rule"), shelfSource, op(1)}, user);
       },
       "1 0 " + refused},
      {"rule control change of a rule policies use",
       [&](int user) {
         return binaryAnswer(kRuleControl, {plainRule(-1, "weekly rule", kWeekly), shelfSource, op(3)}, user);
       },
       "3 0 " + refused},
      {"XML update", [&](int user) { return xmlAnswer(kUpdatePolicy, update, user); }, "1 " + refused},
      {"XML create", [&](int user) { return xmlAnswer(kCreatePolicy, create, user); }, "1 " + refused},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.name);
    mm::test::TestDb db;
    addSourcesWorld(db);
    const auto rows = db.committedRows();
    const auto records = db.committedRecords();
    const Answer refusedAnswer = p.run(kPolicyOnly);
    EXPECT_TRUE(refusedAnswer.refused);
    EXPECT_EQ(refusedAnswer.text, p.refusal);
    EXPECT_EQ(db.committedRows(), rows);
    EXPECT_EQ(db.committedRecords(), records);
    EXPECT_TRUE(mm::test::callTexts(db).empty());

    const Answer served = p.run(kPolicyMover);
    EXPECT_FALSE(served.refused) << served.text;
    EXPECT_NE(db.committedRows(), rows);
  }
}

// The sources asked are those the rule stores: each by the kind its
// builder stores for it (the rule control stores location flags 0x22 as an
// export location, flags 0x1 alone as a source that takes nothing), and,
// for an XML update that changes the rule, the stored sources it keeps.
// An XML create of no source, whose right would be on none, asks the right
// on every policy.
TEST(RuleSources, WhatTheRuleStoresIsAsked) {
  Api::UpdateHaulMarkPolicyReq criteriaOnly;
  entity(criteriaOnly.object(1), 1, kWeekly, "Weekly");
  criteriaOnly.object(1)->object(3)->object(4)->setInt(6, 1);
  Api::UpdateHaulMarkPolicyReq nameOnly;
  entity(nameOnly.object(1), 1, kWeekly, "Weekly 2");
  Api::UpdateHaulMarkPolicyReq librariesNamed;
  entity(librariesNamed.object(1), 1, kWeekly, "Weekly");
  addLibrary(librariesNamed.object(1), kShelf);
  Api::CreateHaulMarkPolicyReq noSource;
  entity(noSource.object(1), 1, 0, "Nowhere");
  noSource.object(1)->object(3)->object(4)->object(4)->setInt(1, 1);
  noSource.object(1)->object(5)->setInt(1, 2);
  entity(noSource.object(1)->object(5), 3, kVault, "Vault");
  const struct {
    const char* name;
    const char* setup;  // SQL run first, or null
    int user;
    std::function<Answer(int user)> run;
    std::string answer;
    bool refused;
  } cases[] = {
      {"flags 0x22 in a rule control request: export location 12, not library 12", nullptr, kPolicyMover,
       [](int user) {
         return binaryAnswer(kRuleControl, {plainRule(-1, "r"), location(8463, kTruck, 0x22, "Truck"), op(1)}, user);
       },
       "1 0 User [49] does not have the required right on entity [12].", true},
      {"flags 0x1 alone: a source that takes no media asks nothing", nullptr, kPolicyOnly,
       [](int user) {
         return binaryAnswer(kRuleControl, {plainRule(-1, "r"), location(8463, kTape, 0x1, "Tape one"), op(1)}, user);
       },
       "1 1", false},
      {"a library without a row", nullptr, kPolicyMover,
       [](int user) {
         return binaryAnswer(kRuleControl, {plainRule(-1, "r"), location(8463, 99, 0x11, "nowhere"), op(1)}, user);
       },
       "1 0 User [49] does not have the right to move the media of library [99].", true},
      {"an XML update of the criteria keeps the stored sources: each is asked",
       "INSERT INTO HMRuleToSchema (RuleId, SchemaType, Param, Flag) VALUES (1, 2, 1, 1)", kPolicyMover,
       [&](int user) { return xmlAnswer(kUpdatePolicy, criteriaOnly, user); },
       "1 User [49] does not have the right to move the media of library [1].", true},
      {"an XML update naming the libraries replaces the stored ones",
       "INSERT INTO HMRuleToSchema (RuleId, SchemaType, Param, Flag) VALUES (1, 2, 1, 1)", kPolicyMover,
       [&](int user) { return xmlAnswer(kUpdatePolicy, librariesNamed, user); },
       "0 The policy was updated.", false},
      {"an XML create of no source library asks the right on every policy", nullptr, kViewer,
       [&](int user) { return xmlAnswer(kCreatePolicy, noSource, user); },
       "1 User [2] does not have the required right on entity [0].", true},
      {"which the binary create asks", nullptr, kPolicyOnly,
       [&](int user) { return xmlAnswer(kCreatePolicy, noSource, user); }, "0 ", false},
      {"an XML update that leaves the rule asks nothing of it",
       "INSERT INTO HMRuleToSchema (RuleId, SchemaType, Param, Flag) VALUES (1, 2, 1, 1)", kPolicyOnly,
       [&](int user) { return xmlAnswer(kUpdatePolicy, nameOnly, user); }, "0 The policy was updated.",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb fresh;
    addSourcesWorld(fresh);
    if (c.setup) fresh.exec(c.setup);
    const auto rows = fresh.committedRows();
    const Answer answer = c.run(c.user);
    EXPECT_EQ(answer.text, c.answer);
    EXPECT_EQ(answer.refused, c.refused);
    if (c.refused) {
      EXPECT_EQ(fresh.committedRows(), rows);
    }
  }
}

}  // namespace
