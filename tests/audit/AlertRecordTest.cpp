// The alert record's setters, event messages and copy.
#include <gtest/gtest.h>

#include "platform/audit/EvAlertEx.h"

namespace {

// Checks the alert record in memory, without sending it. The cases follow how comments and
// streamed texts become numbered event messages, what the setters keep of ids and names, and
// whether assignment and Clear carry or reset the whole record.
TEST(EvAlertEx, CommentsAndTextsShareTheirSequenceNumber) {
  EvAlertEx alert;
  alert.SetComments(3);
  alert.SetComments(4);
  alert << "text";
  const auto& events = alert.eventMessages();
  ASSERT_EQ(3u, events.size());
  // Each SetComments takes the next number, 1 and then 2; the streamed text reuses 2, the number
  // of the comment before it.
  const long kinds[] = {14, 14, 11};
  const long sequences[] = {1, 2, 2};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(0x4a00003f, events[i].messageId);
    EXPECT_EQ(kinds[i], events[i].kind);
    EXPECT_EQ(sequences[i], events[i].sequenceNumber);
  }
  // The text's event also carries 4, the value of the latest SetComments, not the earlier 3.
  EXPECT_EQ(4, events[2].value);
  EXPECT_EQ("text", events[2].text);
}

TEST(EvAlertEx, SettersAndNames) {
  EvAlertEx alert;
  alert.setMediaAgentId(12, "ma1");
  EXPECT_EQ("ma1", alert.text(EvAlertEx::kMediaAgentNameText));
  // A null name must replace "ma1" with the empty text while the id still moves to 13.
  alert.setMediaAgentId(13, nullptr);
  EXPECT_EQ(13, alert.getMediaAgentId());
  EXPECT_EQ("", alert.text(EvAlertEx::kMediaAgentNameText));
  alert.setLibraryId(4, "lib");
  alert.setDomionId(2, nullptr);
  alert.setWhomId(77, "someone");
  EXPECT_EQ(77, alert.getWhomId());
  // The name given to setWhomId must not turn up in any text slot; only its id is read back.
  for (size_t i = 0; i < EvAlertEx::kTextCount; ++i) EXPECT_NE("someone", alert.text(i));
  alert.setComment("why");
  EXPECT_EQ("why", alert.text(EvAlertEx::kCommentText));
  alert.fmtMsgString("user %d refused on %s", 77, "lib");
  EXPECT_EQ("user 77 refused on lib", alert.getMsgString());
  // Appending through the returned reference must change the record itself, as the next read
  // shows.
  alert.getMsgString() += "!";
  EXPECT_EQ("user 77 refused on lib!", alert.getMsgString());
}

TEST(EvAlertEx, AssignmentCopiesEveryField) {
  EvAlertEx alert;
  alert.setAlert(2001);
  alert.setCondition(12);
  alert.SetConditionCleared(true);
  alert.setDomionId(2, "domain");
  alert.setLibraryId(5, "lib");
  alert.setWhomId(9, nullptr);
  alert.SetComments(1);
  alert << "a";
  alert.fmtMsgString("%s", "m");
  EvAlertEx copy;
  // Set only on the target, so the assignment has to overwrite 3 with the source's 0 and not merge
  // the two.
  copy.setMediaAgentId(3, "other");
  copy = alert;
  EXPECT_EQ(alert, copy);
  EXPECT_EQ(0, copy.getMediaAgentId());
  copy.Clear();
  EXPECT_EQ(EvAlertEx(), copy);
}

}  // namespace
