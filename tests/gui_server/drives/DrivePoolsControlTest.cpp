// The drive pool and master drive pool control requests through the host's
// entry, on the drive fixture (library 1 with master pool 1 and drive pool
// 1 "pool 1" of media agent 5; library 2 with master pool 2 and drive pool
// 2) plus drive pool 3 "Pool X" of media agent 5 in master pool 1: the
// changes, the audit records, the duplicate-name search, the rights, and
// each writing path under the fault sweep.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DriveControlFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::drives;

constexpr char kPoolControl[] = "EvMediaMgr::onMsgDrivePoolControl";
constexpr char kMasterControl[] = "EvMediaMgr::onMsgMasterDrivePoolControl";

const Element kLibrary1 = i32(4108, 1);

void addPoolFixture(mm::test::TestDb& db) {
  addFixture(db);
  db.insert("MMDrivePool", {{"DrivePoolId", 3}, {"DrivePoolName", std::string("Pool X")}, {"MasterPoolId", 1},
                            {"ClientId", 5}});
  db.exec("UPDATE MMDrivePool SET MaxDrivesToSwitch = 4, DrivePoolEnabled = 1 WHERE DrivePoolId = 1");
  db.exec("UPDATE MMMasterPool SET MasterPoolName = 'Master one', MaxSwitchForHost = 2 WHERE MasterPoolId = 1");
}

class PoolControl : public mm::test::DbTest {
 protected:
  void SetUp() override { addPoolFixture(db); }

  std::vector<std::string> send(const char* handler, const std::vector<Element>& elements, int user = kOperator) {
    return repliesOf(mm::test::callHost(mgr, handler, user, request(elements)));
  }
  std::string pool(int id) {
    return textOf(db, "SELECT DrivePoolName || '|' || DrivePoolEnabled || '|' || MaxDrivesToSwitch || '|' || "
                      "COALESCE(Descript, '') FROM MMDrivePool WHERE DrivePoolId = " +
                          std::to_string(id));
  }
  std::string master(int id) {
    return textOf(db, "SELECT MasterPoolName || '|' || MasterPoolEnabled || '|' || MaxSwitchForHost || '|' || "
                      "COALESCE(Descript, '') FROM MMMasterPool WHERE MasterPoolId = " +
                          std::to_string(id));
  }
  std::string errorText(int code) {
    char text[1024] = "";
    mgr.getLocalizedErrorString(code, text, sizeof text);
    return text;
  }

  EvMediaMgr mgr;
};

// Every change is made and recorded; the same maximum again records nothing.
TEST_F(PoolControl, DrivePoolChanges) {
  EXPECT_EQ(send(kPoolControl, {kLibrary1, i32(8261, 1), i32(8229, 0), text(8246, ""), i32(8246, -1),
                                text(8260, "it's"), text(8156, "first "), text(8156, "second"), op(15)}),
            (std::vector<std::string>{"15 1"}));
  EXPECT_EQ(pool(1), "it's|0|-1|first second");
  EXPECT_EQ(mm::test::auditTexts(db),
            (std::vector<std::string>{"540001d5 9/1 550000bf[Tape library one] 5500051d[pool 1] 5500051f[] "
                                      "55000517[] 5500052e[pool 1,it's]"}));

  const struct {
    int before;
    int sent;
    const char* parameter;  // "" for none: the record is not written
  } maxima[] = {{4, 4, ""}, {-1, 6, "55000518[6]"}, {4, 7, "55000519[4,7]"}};
  for (const auto& m : maxima) {
    SCOPED_TRACE(m.sent);
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
    db.exec("UPDATE MMDrivePool SET MaxDrivesToSwitch = " + std::to_string(m.before) + " WHERE DrivePoolId = 1");
    EXPECT_EQ(send(kPoolControl, {kLibrary1, i32(8261, 1), i32(8246, m.sent), op(15)}),
              (std::vector<std::string>{"15 1"}));
    const std::vector<std::string> expected =
        *m.parameter ? std::vector<std::string>{std::string("540001d5 9/1 550000bf[Tape library one] 5500051d[it's] ") +
                                                m.parameter}
                     : std::vector<std::string>{};
    EXPECT_EQ(mm::test::auditTexts(db), expected);
  }
}

// The rename fails on a name another pool of the media agent has in the
// library (without regard to case); the request changes nothing (its other
// changes are undone with it) and no audit record is written.  A quote in the name changes nothing of
// the search.  The pool's own name, or a case change of it, is no other
// pool's.
TEST_F(PoolControl, DuplicateNames) {
  const struct {
    const char* name;
    bool taken;
  } cases[] = {{"pool x", true},       {"Pool X", true},  {"' OR '1'='1", false}, {"O'Brien", false},
               {"pool 2", false},      {"pool 1", false}, {"POOL 1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("UPDATE MMDrivePool SET DrivePoolName = 'pool 1', DrivePoolEnabled = 1, Descript = NULL "
            "WHERE DrivePoolId = 1");
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
    const auto replies = send(kPoolControl, {kLibrary1, i32(8261, 1), i32(8229, 0), text(8260, c.name),
                                             text(8156, "kept"), op(15)});
    if (c.taken) {
      EXPECT_EQ(replies, (std::vector<std::string>{"15 0 " + errorText(345)}));
      EXPECT_EQ(pool(1), "pool 1|1|4|");
      EXPECT_TRUE(mm::test::auditTexts(db).empty());
    } else {
      EXPECT_EQ(replies, (std::vector<std::string>{"15 1"}));
      EXPECT_EQ(pool(1), std::string(c.name) + "|0|4|kept");
    }
  }
}

TEST_F(PoolControl, NothingToDoUnsupportedAndRefused) {
  const std::string before1 = pool(1), before2 = pool(2), masterBefore = master(1);
  const std::string unsupported = "Unknown drive operation [12].";
  const struct {
    const char* name;
    const char* handler;
    std::vector<Element> elements;
    int user;
    std::string reply;  // "" for a refusal: status 0 with any text
  } cases[] = {
      {"modify without changes", kPoolControl, {kLibrary1, i32(8261, 1), op(15)}, kOperator, "15 1"},
      {"master modify without changes", kMasterControl, {kLibrary1, i32(8259, 1), op(15)}, kOperator, "15 1"},
      {"operation 12", kPoolControl, {kLibrary1, i32(8261, 1), i32(8229, 0), op(12)}, kOperator,
       "12 0 " + unsupported},
      {"master operation 12", kMasterControl, {kLibrary1, i32(8259, 1), i32(8296, 0), op(12)}, kOperator,
       "12 0 " + unsupported},
      {"8229 without 8261", kMasterControl, {kLibrary1, i32(8259, 1), i32(8229, 0)}, kOperator, "0 1"},
      {"a pool of another library", kPoolControl, {kLibrary1, i32(8261, 2), i32(8229, 0), op(15)}, kOperator, ""},
      {"a master pool of another library", kMasterControl, {kLibrary1, i32(8259, 2), i32(8296, 0), op(15)},
       kOperator, ""},
      {"a drive pool of another library", kMasterControl, {kLibrary1, i32(8259, 1), i32(8261, 2), i32(8229, 0)},
       kOperator, ""},
      {"viewer", kPoolControl, {kLibrary1, i32(8261, 1), i32(8229, 0), op(15)}, kViewer, ""},
      {"viewer, master", kMasterControl, {kLibrary1, i32(8259, 1), i32(8296, 0), op(15)}, kViewer, ""},
      {"viewer, master pool state", kMasterControl, {kLibrary1, i32(8259, 1), i32(8261, 1), i32(8229, 1)}, kViewer,
       ""},
      // Ids are read whole, never cut to their first word (pool 1).
      {"a drive pool id past 32 bits", kPoolControl,
       {kLibrary1, mm::test::i64(8261, (int64_t{1} << 32) + 1), i32(8229, 0), op(15)}, kOperator,
       "0 0 The request names id [4294967297], which does not fit an id."},
      {"a master pool id past 32 bits", kMasterControl,
       {kLibrary1, mm::test::i64(8259, (int64_t{1} << 32) + 1), i32(8296, 0), op(15)}, kOperator,
       "0 0 The request names id [4294967297], which does not fit an id."},
      // A value alone likewise: never stored as its first word.
      {"a master pool's maximum past 32 bits", kMasterControl,
       {kLibrary1, i32(8259, 1), mm::test::i64(8239, (int64_t{1} << 32) + 2), op(15)}, kOperator,
       "0 0 The value [4294967298] of element 8239 does not fit its field."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto replies = send(c.handler, c.elements, c.user);
    ASSERT_EQ(replies.size(), 1u);
    if (c.reply.empty()) {
      EXPECT_EQ(replies[0].find(" 0 "), replies[0].find(' ')) << replies[0];
    } else {
      EXPECT_EQ(replies[0], c.reply);
    }
    EXPECT_EQ(pool(1), before1);
    EXPECT_EQ(pool(2), before2);
    EXPECT_EQ(master(1), masterBefore);
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
    EXPECT_TRUE(mm::test::alertTexts(db).empty());
    EXPECT_TRUE(mm::test::callTexts(db).empty());
  }
}

// The enabled states are an int, then a text that is not used: read by
// their first word, whatever follows it (the views send the state with its
// name, "Enabled" or "Disabled").
TEST_F(PoolControl, EnabledStatesAreTheirFirstWord) {
  const struct {
    const char* name;
    const char* handler;
    std::vector<Element> elements;
    std::string pool1;    // drive pool 1 after the request
    std::string master1;  // master pool 1 after the request
    std::string record;
  } cases[] = {
      {"a pool disabled as the views send it", kPoolControl,
       {kLibrary1, i32(8261, 1), idText(8229, 0, "Disabled"), op(15)}, "pool 1|0|4|", "Master one|0|2|",
       "540001d5 9/1 550000bf[Tape library one] 5500051d[pool 1] 5500051f[]"},
      {"a tab in the text after the state", kPoolControl,
       {kLibrary1, i32(8261, 1), idText(8229, 0, "Dis\tabled"), op(15)}, "pool 1|0|4|", "Master one|0|2|",
       "540001d5 9/1 550000bf[Tape library one] 5500051d[pool 1] 5500051f[]"},
      {"eight bytes {0; 1}: the state is the first word", kPoolControl,
       {kLibrary1, i32(8261, 1), {8229, mm::test::words({0, 1})}, op(15)}, "pool 1|0|4|", "Master one|0|2|",
       "540001d5 9/1 550000bf[Tape library one] 5500051d[pool 1] 5500051f[]"},
      {"a master pool enabled as the views send it", kMasterControl,
       {kLibrary1, i32(8259, 1), idText(8296, 1, "Enabled"), op(15)}, "pool 1|1|4|", "Master one|1|2|",
       "540001d4 9/1 550000bf[Tape library one] 5500051a[Master one] 5500051b[]"},
      {"a drive pool of the master pool disabled as the views send it", kMasterControl,
       {kLibrary1, i32(8259, 1), i32(8261, 1), idText(8229, 0, "Disabled")}, "pool 1|0|4|", "Master one|0|2|",
       "540001d4 9/1 550000bf[Tape library one] 5500051a[Master one] 5500051d[pool 1] 5500051f[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("UPDATE MMDrivePool SET DrivePoolEnabled = 1 WHERE DrivePoolId = 1");
    db.exec("UPDATE MMMasterPool SET MasterPoolEnabled = 0 WHERE MasterPoolId = 1");
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
    const auto replies = send(c.handler, c.elements);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].substr(replies[0].find(' ')), " 1");
    EXPECT_EQ(pool(1), c.pool1);
    EXPECT_EQ(master(1), c.master1);
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{c.record});
  }
}

// Master pool: its changes in one record; each drive pool state change
// after its own 8261 writes a record of its own at once.
TEST_F(PoolControl, MasterPoolChanges) {
  EXPECT_EQ(send(kMasterControl, {kLibrary1, i32(8259, 1), i32(8261, 1), i32(8229, 0), i32(8261, 3), i32(8229, 1),
                                  i32(8296, 0), text(8258, "Master 'one'"), i32(8239, 2), text(8155, "desc"), op(15)}),
            (std::vector<std::string>{"15 1"}));
  EXPECT_EQ(master(1), "Master 'one'|0|2|desc");
  EXPECT_EQ(pool(1), "pool 1|0|4|");
  EXPECT_EQ(mm::test::auditTexts(db),
            (std::vector<std::string>{
                "540001d4 9/1 550000bf[Tape library one] 5500051a[Master one] 5500051d[pool 1] 5500051f[]",
                "540001d4 9/1 550000bf[Tape library one] 5500051a[Master one] 5500051d[Pool X] 5500051e[]",
                "540001d4 9/1 550000bf[Tape library one] 5500051a[Master one] 5500051c[]"}));

  db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
  EXPECT_EQ(send(kMasterControl, {kLibrary1, i32(8259, 1), i32(8239, -1), op(15)}), (std::vector<std::string>{"15 1"}));
  EXPECT_EQ(mm::test::auditTexts(db),
            (std::vector<std::string>{
                "540001d4 9/1 550000bf[Tape library one] 5500051a[Master 'one'] 55000514[]"}));
}

// A master pool change that fails ends the request and undoes the changes
// before it: its enabled flag is left as it was.
TEST_F(PoolControl, MasterPoolFailureLeavesNothing) {
  ASSERT_EQ(master(1), "Master one|0|2|");
  const auto replies = send(kMasterControl, {kLibrary1, i32(8259, 1), i32(8296, 1), text(8258, std::string(300, 'n')),
                                             i32(8239, 9), op(15)});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].rfind("15 0 ", 0), 0u) << replies[0];
  EXPECT_EQ(master(1), "Master one|0|2|");
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

void sweep(const char* handler, const std::vector<Element>& elements) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = handler;
  sweepRequest.userId = kOperator;
  sweepRequest.binary = request(elements);
  EXPECT_GT(mm::test::faultSweep({{}, addPoolFixture}, sweepRequest).statements, 0);
}

TEST(DrivePoolsFaultSweep, EachChange) {
  sweep(kPoolControl, {kLibrary1, i32(8261, 1), i32(8229, 0), op(15)});
  sweep(kPoolControl, {kLibrary1, i32(8261, 1), i32(8246, 9), op(15)});
  sweep(kPoolControl, {kLibrary1, i32(8261, 1), text(8260, "renamed"), op(15)});
  sweep(kPoolControl, {kLibrary1, i32(8261, 1), text(8156, "described"), op(15)});
  sweep(kMasterControl, {kLibrary1, i32(8259, 1), i32(8261, 1), i32(8229, 0)});
  sweep(kMasterControl, {kLibrary1, i32(8259, 1), i32(8296, 0), op(15)});
  sweep(kMasterControl, {kLibrary1, i32(8259, 1), text(8258, "renamed"), op(15)});
  sweep(kMasterControl, {kLibrary1, i32(8259, 1), i32(8239, 9), op(15)});
  sweep(kMasterControl, {kLibrary1, i32(8259, 1), text(8155, "described"), op(15)});
  // Several changes of one request: all of them or none.
  sweep(kPoolControl, {kLibrary1, i32(8261, 1), i32(8229, 0), i32(8246, 9), text(8260, "renamed"), op(15)});
  sweep(kMasterControl, {kLibrary1, i32(8259, 1), i32(8261, 1), i32(8229, 0), text(8258, "renamed"), op(15)});
}

}  // namespace
