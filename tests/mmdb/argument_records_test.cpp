// The argument and result records handed to the platform's services that
// hold texts (strings) or a table pointer: each field at its byte offset
// with its initial value, read from a newly built instance (offsetof does
// not apply to these types), and the behaviour of their inline members.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/clients/AdaptersInterface.h"
#include "platform/clients/AppIdInfo.h"
#include "platform/jobs/EvTask.h"
#include "platform/mm/MMIndexCacheRecords.h"
#include "platform/mm/MMPowerManagementRecords.h"
#include "platform/policy/AMAgingRule.h"
#include "platform/policy/PipelineArgs.h"
#include "platform/policy/StoragePolicyArgs.h"

namespace {

// A number of WIDTH bytes (1, 4 or 8) expected at OFFSET.
struct Number {
  // Counted in bytes from the start of the record.
  size_t offset;
  size_t width;
  // Compared after widening to 64 bits with its sign, so a 4-byte field holding -1 is listed as
  // plain -1.
  int64_t value;
};

// Reads a field by position alone. The bytes are copied with memcpy, which needs no alignment and
// breaks no aliasing rule, unlike a cast to an integer pointer. A width other than 1 or 4 is read
// as 8 bytes, so a wrong width in a table would take in neighbouring fields.
int64_t read(const void* object, size_t offset, size_t width) {
  const char* at = static_cast<const char*>(object) + offset;
  if (width == 1) return *at;
  if (width == 4) {
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
  }
  int64_t v;
  std::memcpy(&v, at, 8);
  return v;
}

// Uses EXPECT, so one run reports every field that differs, each with the record's name and
// offset.
void expectNumbers(const char* record, const void* object, const std::vector<Number>& numbers) {
  for (const Number& n : numbers) {
    EXPECT_EQ(read(object, n.offset, n.width), n.value) << record << " at " << n.offset;
  }
}

// WIDTH-byte zeros at each of OFFSETS.
std::vector<Number> zeros(size_t width, std::vector<size_t> offsets) {
  std::vector<Number> out;
  for (size_t offset : offsets) out.push_back({offset, width, 0});
  return out;
}

// Lets a test write its expectations as one sum of lists. The left list is taken by value and
// extended, so the caller's own list is unchanged.
std::vector<Number> operator+(std::vector<Number> a, const std::vector<Number>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Finds an offset by subtracting the record's address from the member's. The member has to lie
// inside that same record: for one at a lower address the difference would be negative and wrap to
// a huge size_t.
template <class R, class M>
size_t at(const R& record, const M& member) {
  return static_cast<size_t>(reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&record));
}

// Each text of a record: its offset, and that it starts empty.
void expectTexts(const char* record, const std::vector<std::pair<size_t, const std::string*>>& texts,
                 const std::vector<size_t>& offsets) {
  // Stops this helper before the loop indexes offsets beyond its end; the calling test carries on.
  ASSERT_EQ(texts.size(), offsets.size()) << record;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].first, offsets[i]) << record << " text " << i;
    EXPECT_TRUE(texts[i].second->empty()) << record << " text " << i;
  }
}

TEST(ArgumentRecords, StoragePolicyRecordsHaveTheirInitialValuesAtTheirOffsets) {
  // Built without braces on purpose-relevant grounds: braces could zero members that the type
  // itself leaves unset, and the checks would then pass without the type providing the values.
  const CreateArchGroupArgs_t group;
  // The numbers here fit a 32-byte std::string: texts at 0 and 32 end at 64, where the first
  // number starts, and the text at 136 ends at 168, where the next number starts. A library with
  // another string size would shift them all.
  EXPECT_EQ(sizeof group, 184u);
  expectTexts("CreateArchGroupArgs_t",
              {{at(group, group.storagePolicyName), &group.storagePolicyName},
               {at(group, group.description), &group.description},
               {at(group, group.Text136), &group.Text136}},
              {0, 32, 136});
  expectNumbers("CreateArchGroupArgs_t", &group,
                {{64, 8, 1}, {72, 8, 1}, {80, 8, 1}, {88, 8, 0}, {96, 8, 0}, {104, 8, -1}, {112, 8, -1},
                 {120, 8, 0}, {128, 8, 0}, {168, 8, 0}, {176, 8, 0}});

  const CreateArchGroupCopyArgs_t copy;
  EXPECT_EQ(sizeof copy, 552u);
  expectTexts("CreateArchGroupCopyArgs_t",
              {{at(copy, copy.copyName), &copy.copyName}, {at(copy, copy.Text80), &copy.Text80},
               {at(copy, copy.Text496), &copy.Text496}},
              {48, 80, 496});
  EXPECT_EQ(at(copy, copy.task), 320u);
  // Three lists are joined: the 8-byte zeros, the 4-byte zeros, and the fields that start at
  // something else or have another width. The last entry, 0x7fffffff at 536, is the largest 32-bit
  // signed value read as 8 bytes, so the upper half must be zero too.
  expectNumbers("CreateArchGroupCopyArgs_t", &copy,
                zeros(8, {0, 8, 16, 24, 32, 120, 128, 136, 144, 152, 160, 168, 224, 232, 240, 304, 544}) +
                    zeros(4, {40, 44, 112, 184, 188, 192, 196, 204, 208, 248, 252, 260, 264, 268, 272, 276, 280, 284,
                              288, 292, 296, 300, 312, 316, 488, 528}) +
                    std::vector<Number>{{117, 1, 1}, {176, 8, -1}, {200, 4, 1}, {216, 8, -1}, {256, 4, 1},
                                        {536, 8, 0x7fffffff}});

  const ArchTask_t task;
  EXPECT_EQ(sizeof task, 168u);
  EXPECT_EQ(at(task, task.Time40), 40u);
  EXPECT_EQ(at(task, task.Time100), 100u);
  EXPECT_STREQ(task.Time100.text, "");
  expectNumbers("ArchTask_t", &task, zeros(4, {0, 4, 8, 12, 16, 20, 24, 160}) + zeros(8, {32}));

  const CreateArchGroupRet_t groupRet;
  const CreateArchGroupCopyRet_t copyRet;
  const SetPrimaryCopyArgs_t primary;
  const DeleteArchGroupCopyArgs_t del;
  const DeleteArchGroupCopyRet_t delRet;
  const ArchSourceCopyList_t sources;
  EXPECT_EQ(at(groupRet, groupRet.Text8), 8u);
  EXPECT_EQ(at(copyRet, copyRet.Text16), 16u);
  EXPECT_EQ(sizeof primary, 48u);
  // The entry at 24 is the transaction pointer read as a number; 0 there means it starts null.
  expectNumbers("SetPrimaryCopyArgs_t", &primary, {{24, 8, 0}, {32, 1, 0}, {40, 8, 0}});
  EXPECT_EQ(at(primary, primary.tran), 24u);
  EXPECT_EQ(at(group, group.tran), 128u);
  EXPECT_EQ(at(copy, copy.tran), 304u);
  EXPECT_EQ(sizeof del, 16u);
  EXPECT_EQ(at(del, del.tran), 8u);
  EXPECT_EQ(del.tran, nullptr);
  expectNumbers("DeleteArchGroupCopyArgs_t", &del, zeros(4, {0, 4}));
  EXPECT_EQ(sizeof delRet, 112u);
  expectNumbers("DeleteArchGroupCopyRet_t", &delRet, zeros(4, {0, 4, 8}) + zeros(1, {12}));
  expectTexts("DeleteArchGroupCopyRet_t",
              {{at(delRet, delRet.Text16), &delRet.Text16}, {at(delRet, delRet.Text48), &delRet.Text48},
               {at(delRet, delRet.Text80), &delRet.Text80}},
              {16, 48, 80});
  EXPECT_EQ(sizeof sources, 40u);
  expectNumbers("ArchSourceCopyList_t", &sources, zeros(4, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36}));
}

TEST(ArgumentRecords, PipelineAgentAndPowerRecords) {
  CreateArchPipelineArgs_t pipe;
  EXPECT_EQ(sizeof pipe, 112u);
  expectTexts("CreateArchPipelineArgs_t",
              {{at(pipe, pipe.srcInterface), &pipe.srcInterface}, {at(pipe, pipe.destInterface), &pipe.destInterface}},
              {16, 48});
  EXPECT_EQ(at(pipe, pipe.status), 80u);
  EXPECT_EQ(at(pipe, pipe.srcClientGroupId), 88u);
  EXPECT_EQ(at(pipe, pipe.destClientGroupId), 96u);
  EXPECT_EQ(at(pipe, pipe.tran), 104u);
  EXPECT_EQ(pipe.tran, nullptr);
  // Copies and moves carry every field.
  pipe.srcClientId = 3;
  pipe.destClientId = 4;
  pipe.srcInterface = "eth0";
  pipe.destClientGroupId = 9;
  // The copy is made before the move, because the move may empty the source's texts. From here on
  // pipe itself isn't read again.
  const CreateArchPipelineArgs_t copied = pipe;
  const CreateArchPipelineArgs_t moved = std::move(pipe);
  for (const CreateArchPipelineArgs_t* p : {&copied, &moved}) {
    EXPECT_EQ(p->srcClientId, 3u);
    EXPECT_EQ(p->destClientId, 4u);
    EXPECT_EQ(p->srcInterface, "eth0");
    EXPECT_EQ(p->destClientGroupId, 9);
  }

  DataInterface data;
  EXPECT_EQ(at(data, data.text), 1032u);
  // Four bytes, so that the terminating zero is copied along with the three letters.
  std::memcpy(data.data, "abc", 4);
  data.text = "interface name long enough to live on the heap";
  // With the text on the heap, a move that merely copied bytes would leave two strings owning one
  // block. A short text could be kept inside the string object and would not show this.
  const DataInterface moved2 = std::move(data);
  EXPECT_STREQ(moved2.data, "abc");
  EXPECT_EQ(moved2.text, "interface name long enough to live on the heap");

  const GetPipeConfigListRet_t pipes;
  EXPECT_EQ(pipes.number, -1);
  const CreateArchConfigArgs_t config;
  EXPECT_EQ(config.Int4, -1);
  EXPECT_EQ(config.Big5, 0);

  const AppIdInfo app;
  EXPECT_EQ(sizeof app, 176u);
  expectNumbers("AppIdInfo", &app, zeros(8, {0, 8, 16, 24, 32, 40, 48, 56, 64}) + zeros(4, {168}));
  expectTexts("AppIdInfo",
              {{at(app, app.Text1), &app.Text1}, {at(app, app.Text2), &app.Text2}, {at(app, app.Text3), &app.Text3}},
              {72, 104, 136});

  const AdaptersInterfaceDB adapters;
  EXPECT_EQ(at(adapters, adapters.Big1), 8u);
  EXPECT_EQ(adapters.Big1, 2);
  EXPECT_EQ(at(adapters, adapters.Text2), 16u);

  // Sets the error members from a derived constructor, so the base's getters and layout are
  // checked with values that differ from a new EvTask.
  struct FailedTask : EvTask {
    FailedTask() {
      m_errorCode = 41;
      m_errorString = "failed";
    }
  } task;
  // The cast makes the offset count from the EvTask part of the object rather than from the
  // derived type.
  EXPECT_EQ(read(static_cast<EvTask*>(&task), 8, 4), 41);
  // Works only if getErrorString returns a reference to the member. A returned copy would have an
  // address unrelated to the task, and the difference would not be 16.
  EXPECT_EQ(at(static_cast<EvTask&>(task), task.getErrorString()), 16u);
  EXPECT_EQ(task.getErrorCode(), 41);
  EXPECT_EQ(EvTask().getErrorString(), "");

  const CloudVMPowerManagementParams params;
  EXPECT_EQ(sizeof params, 56u);
  EXPECT_EQ(at(params, params.text), 8u);
  EXPECT_EQ(at(params, params.operation), 40u);
  EXPECT_EQ(at(params, params.value3), 48u);

  const MMIndexCacheReq request;
  EXPECT_EQ(request.requestCode, 0);
  EXPECT_STREQ(request.pool.poolName, "");
}

// Every setter stores its value at its field and clears the unset marker,
// a stored 0 included.
TEST(ArgumentRecords, EachAgingRuleSetterClearsTheUnsetMarker) {
  // Pairs each setter with the offset of the 8-byte field it has to fill. Six setters with two
  // values give twelve rounds.
  const struct {
    void (AMAgingRule::*set)(long long);
    size_t offset;
  } setters[] = {{&AMAgingRule::setCycles, 88},     {&AMAgingRule::setDays, 96},
                 {&AMAgingRule::setFlags, 104},     {&AMAgingRule::setWeekStart, 120},
                 {&AMAgingRule::setMonthStart, 128}, {&AMAgingRule::setYearStart, 136}};
  EXPECT_EQ(sizeof(AMAgingRule), 144u);
  for (const auto& s : setters) {
    for (long long value : {0LL, 7LL}) {
      // A new rule for each round: once one setter has cleared the marker, a later setter that
      // forgot to would go unnoticed on the same object.
      AMAgingRule rule;
      // The marker byte at 76 starts at 1. Without this check, a marker that was 0 from the start
      // would make the next one pass for nothing.
      EXPECT_EQ(read(&rule, 76, 1), 1) << s.offset;
      (rule.*s.set)(value);
      EXPECT_EQ(read(&rule, 76, 1), 0) << s.offset;
      // For the value 0 this alone proves little, as the field might have been 0 already; the
      // round with 7 shows that the setter reaches this offset.
      EXPECT_EQ(read(&rule, s.offset, 8), value) << s.offset;
    }
  }
}

}  // namespace
