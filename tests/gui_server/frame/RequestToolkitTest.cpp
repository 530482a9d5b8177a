// The request toolkit of the handler areas: the element walk and view, the
// reply helpers with the failure mark each leaves, the id narrowing, the
// audit record builder and the row loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "Db/Tbl/MMLibrary.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/ElementRequestWriter.h"
#include "support/TestDb.h"

namespace {

using mm::request::ElementView;
using mm::request::ElementWalk;

// One element of mixed content is read by word index and by byte offset, so the expected results
// depend on where each part of the built string starts.
TEST(ElementView, WordsTextsAndFit) {
  // Seventeen bytes: the two words fill 0 to 7, "name" 8 to 11, its NUL stands at 12 and "rest"
  // runs from 13 to 16. The offsets passed to text() below count bytes, while word() counts in
  // steps of four.
  const std::string bytes = mm::test::words({7, -2}) + "name" + '\0' + "rest";
  const ElementView e(bytes.data(), bytes.size());
  EXPECT_EQ(e.word(0), 7);
  EXPECT_EQ(e.word(1), -2);
  // Word 5 would start at byte 20, beyond the 17 there are.
  EXPECT_EQ(e.word(5), 0) << "past the element: zero";
  EXPECT_EQ(e.text(8), "name");
  EXPECT_EQ(e.text(13), "rest") << "no NUL: to the end of the element";
  EXPECT_EQ(e.text(100), "");
  EXPECT_TRUE(e.fits(bytes.size()));
  EXPECT_FALSE(e.fits(bytes.size() + 1));
  const std::string two("\x34\x12", 2);
  EXPECT_EQ(ElementView(two.data(), 2).word(0), 0x1234) << "a short integer fills the low bytes";
  // The length 2 is given because a string built from the bare literal would end at its zero byte
  // and leave five bytes instead of six.
  const std::string six = mm::test::words({1}) + std::string("\x05\x00", 2);
  EXPECT_EQ(ElementView(six.data(), 6).word(1), 5) << "a partial word reads its bytes over zero";
}

// An id element is read whole, whatever its length: a number that does not
// fit a 32-bit id is refused, never cut to its first word.
TEST(ElementView, IdsAreReadWhole) {
  // id() has to be called in the same expression as view(): the argument is often a temporary
  // string, which is gone once that expression ends.
  const auto view = [](const std::string& bytes) { return ElementView(bytes.data(), bytes.size()); };
  // Copies the eight bytes in the machine's own order. The expectations rely on little-endian
  // order, where the low half comes first and is what a reader of one word would see.
  const auto wide = [](int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); };
  const std::string four = mm::test::words({7});
  EXPECT_EQ(view(four).id(), 7);
  EXPECT_EQ(view(mm::test::words({0})).id(), 0) << "0 fits: a request may name none";
  EXPECT_EQ(view(std::string("\x34\x12", 2)).id(), 0x1234) << "a short element fills the low bytes";
  EXPECT_EQ(view(wide(7)).id(), 7) << "eight bytes holding a small id";
  EXPECT_EQ(view(wide(INT32_MAX)).id(), INT32_MAX);
  // The bytes are 07 00 00 00 01 00 00 00. The first word alone says 7, and only the second word
  // shows that the number is 4294967303.
  EXPECT_EQ(view(wide((int64_t{1} << 32) + 7)).id(), std::nullopt) << "never acts as id 7";
  EXPECT_EQ(view(wide(int64_t{1} << 32)).id(), std::nullopt) << "never reads as 0";
  EXPECT_EQ(view(wide(int64_t{INT32_MAX} + 1)).id(), std::nullopt);
  EXPECT_EQ(view(mm::test::words({-1})).id(), std::nullopt) << "a negative id";
  EXPECT_EQ(view(wide(-1)).id(), std::nullopt);
  EXPECT_EQ(view(mm::test::words({5, 0, 0})).id(), 5) << "zero bytes past the id change nothing";
  // The number is 5 + 2^64. Its first eight bytes hold exactly 5, so a check that stopped at 64
  // bits would accept it; the third word has to be looked at as well.
  EXPECT_EQ(view(mm::test::words({5, 0, 1})).id(), std::nullopt) << "twelve bytes: the whole number counts";
  EXPECT_EQ(view(wide((int64_t{1} << 32) + 7)).idNamed(), 4294967303ul);
  // idNamed() gives the number even when id() refuses it. A four-byte -1 is widened with its sign
  // before it is taken as unsigned, which gives 2^64 - 1 and not 4294967295.
  EXPECT_EQ(view(mm::test::words({-1})).idNamed(), 18446744073709551615ul);
  EXPECT_EQ(view(four).idNamed(), 7ul);

  // The check answers true only when both hold: the element's type is in the list and its id is
  // refused. The three calls below cover a listed type with a bad id, a listed type with a good
  // id, and an unlisted type with a bad id.
  constexpr unsigned int kIds[] = {4108, 4114};
  EXPECT_TRUE(mm::request::idDoesNotFit(kIds, 4114, view(wide(int64_t{1} << 32))));
  EXPECT_FALSE(mm::request::idDoesNotFit(kIds, 4114, view(wide(7))));
  EXPECT_FALSE(mm::request::idDoesNotFit(kIds, 8107, view(wide(int64_t{1} << 32))))
      << "an element the request does not read as an id alone keeps its own layout";
}

// A value element is read whole too: a number that does not fit a signed
// 32-bit field is refused, never cut to its first four bytes; the bytes past
// them may only carry the number's sign.
TEST(ElementView, ValuesAreReadWhole) {
  const auto view = [](const std::string& bytes) { return ElementView(bytes.data(), bytes.size()); };
  const auto wide = [](int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); };
  EXPECT_EQ(view(mm::test::words({-5})).value(), -5) << "four bytes: any 32-bit value";
  EXPECT_EQ(view(std::string("\x34\x12", 2)).value(), 0x1234);
  EXPECT_EQ(view(wide(50)).value(), 50);
  // Unlike id(), value() takes negative numbers, so the upper four bytes may be all ones as long
  // as the lower half is negative too.
  EXPECT_EQ(view(wide(-1)).value(), -1) << "-1 in eight bytes is -1";
  EXPECT_EQ(view(wide(INT32_MIN)).value(), INT32_MIN);
  EXPECT_EQ(view(wide((int64_t{1} << 32) + 50)).value(), std::nullopt) << "never stored as 50";
  // 2^31 has the low half 00 00 00 80, which read alone is INT32_MIN. The upper half is zero and
  // so does not match that sign, which is why the value is refused.
  EXPECT_EQ(view(wide(int64_t{INT32_MAX} + 1)).value(), std::nullopt);
  // The mirror case: the low half reads as INT32_MAX while the upper half is all ones.
  EXPECT_EQ(view(wide(int64_t{INT32_MIN} - 1)).value(), std::nullopt);
  EXPECT_EQ(view(wide((int64_t{1} << 32) + 50)).valueNamed(), 4294967346LL);
  EXPECT_EQ(view(mm::test::words({-1})).valueNamed(), -1LL);

  constexpr unsigned int kValues[] = {9152};
  // The low half of 2^32 is 0, so a cut value would pass for a plausible zero.
  EXPECT_TRUE(mm::request::valueDoesNotFit(kValues, 9152, view(wide(int64_t{1} << 32))));
  EXPECT_FALSE(mm::request::valueDoesNotFit(kValues, 9152, view(wide(-7))));
  EXPECT_FALSE(mm::request::valueDoesNotFit(kValues, 2223, view(wide(int64_t{1} << 32))))
      << "an element of two words keeps its layout";
}

// An element laid out as a first 32-bit id followed by more data is read by
// that word, whatever follows it: a control character in the name, a
// second word, bytes that would make a wider number read whole.  Only a
// negative first word is refused; where the layout lets -1 name none, -1
// passes.  A bare id whose -1 names none takes -1 in four or eight bytes
// and refuses anything else that does not fit.
TEST(ElementView, FirstWordIdsAndNone) {
  const auto view = [](const std::string& bytes) { return ElementView(bytes.data(), bytes.size()); };
  const auto wide = [](int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); };
  // One row drives both leading-id checks. They part only on -1, where leadingId() gives nothing
  // and yet noneRefused is false.
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<int> id;  // leadingId(); nothing: refused
    bool noneRefused;       // leadingIdOrNoneDoesNotFit
    long named;             // leadingIdNamed(), signed
  };
  const Case cases[] = {
      {"a plain name", mm::test::words({7}) + "disk seven" + '\0', 7, false, 7},
      {"a tab in the name", mm::test::words({7}) + "disk\tseven" + '\0', 7, false, 7},
      {"a barcode ending in ESC", mm::test::words({12}) + "BC0001\x1b" + '\0', 12, false, 12},
      {"{id; flag; name}", mm::test::words({1, 1}) + "Pattern1" + '\0', 1, false, 1},
      {"eight bytes of 2^32 + 3, then a name", wide((int64_t{1} << 32) + 3) + "pool" + '\0', 3, false, 3},
      {"the id alone", mm::test::words({0}), 0, false, 0},
      {"-1 names no entity", mm::test::words({-1}) + "cache" + '\0', std::nullopt, false, -1},
      {"another negative id", mm::test::words({-2}) + '\0', std::nullopt, true, -2},
  };
  constexpr unsigned int kTypes[] = {9097};
  // Every row is tried with the listed type 9097 and with 9098, which is not in the list and must
  // pass even when the first word is negative.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(view(c.bytes).leadingId(), c.id);
    // The check has to agree with leadingId(): it refuses exactly when that gives no id.
    EXPECT_EQ(mm::request::leadingIdDoesNotFit(kTypes, 9097, view(c.bytes)), !c.id.has_value());
    EXPECT_FALSE(mm::request::leadingIdDoesNotFit(kTypes, 9098, view(c.bytes))) << "not listed";
    EXPECT_EQ(mm::request::leadingIdOrNoneDoesNotFit(kTypes, 9097, view(c.bytes)), c.noneRefused);
    // leadingIdNamed() is unsigned, so the signed number of the row is converted for the
    // comparison; -2 becomes the largest unsigned long less one.
    EXPECT_EQ(view(c.bytes).leadingIdNamed(), static_cast<unsigned long>(c.named));
  }

  constexpr unsigned int kHistory[] = {8477};
  EXPECT_FALSE(mm::request::idOrNoneDoesNotFit(kHistory, 8477, view(mm::test::words({-1})))) << "-1 names none";
  EXPECT_FALSE(mm::request::idOrNoneDoesNotFit(kHistory, 8477, view(wide(-1))));
  EXPECT_FALSE(mm::request::idOrNoneDoesNotFit(kHistory, 8477, view(mm::test::words({5801}))));
  EXPECT_TRUE(mm::request::idOrNoneDoesNotFit(kHistory, 8477, view(mm::test::words({-2}))));
  // The low half is 5801, the id accepted two lines above; the set bit past it makes the whole
  // number a different one.
  EXPECT_TRUE(mm::request::idOrNoneDoesNotFit(kHistory, 8477, view(wide((int64_t{1} << 32) + 5801))));
  EXPECT_FALSE(mm::request::idOrNoneDoesNotFit(kHistory, 8460, view(mm::test::words({-2})))) << "not listed";
}

// Walks the body of INFO; gives "type:length" of each element.
std::vector<std::string> walked(const MessageInfo& info, bool* cut) {
  std::vector<std::string> out;
  ElementWalk walk(info);
  while (walk.next()) out.push_back(std::to_string(walk.type()) + ":" + std::to_string(walk.element().size()));
  // Asked once more after the end, since a walk that resumed here could read past an element it
  // had refused.
  EXPECT_FALSE(walk.next()) << "a walk that is over stays over";
  *cut = walk.cutShort();
  return out;
}

TEST(ElementWalk, EndsAtTheCountOrCutShortAtAnElementThatDoesNotFit) {
  auto info = std::make_unique<MessageInfo>();
  {
    ElementRequestWriter writer(*info, 1, 0);
    writer.addInt32(4001, 5);
    writer.addText(8221, std::string(MessageInfo::kElementCapacity - 1, 'x'), true);
  }
  // Starts as the opposite of the expected answer, so the check below holds only if the walk's own
  // result was written to it.
  bool cut = true;
  EXPECT_EQ(walked(*info, &cut), (std::vector<std::string>{"4001:4", "8221:4104"}));
  EXPECT_FALSE(cut);

  {
    // The same MessageInfo is written again. The single element expected below shows that the
    // second request replaces the first and is not appended to it.
    ElementRequestWriter writer(*info, 1, 0);
    writer.addInt32(4001, 5);
    // One byte over the capacity. The element itself is not given either: the walk stops before
    // it, so only the 4001 in front of it is listed.
    writer.add(8398, std::string(MessageInfo::kElementCapacity + 1, 'x').data(), MessageInfo::kElementCapacity + 1);
    writer.addInt32(4001, 6);
  }
  EXPECT_EQ(walked(*info, &cut), (std::vector<std::string>{"4001:4"}));
  EXPECT_TRUE(cut) << "the elements after the long one were never read";
}

// An operation code past 32 bits ends the walk cut short at its element:
// no operation runs as the code its low half names.
TEST(ElementWalk, CutShortAtAnOperationCodePast32Bits) {
  auto info = std::make_unique<MessageInfo>();
  {
    ElementRequestWriter writer(*info, 1, 0);
    writer.addInt32(4108, 1);
    // The low half is 86, so a reader of the first word would run operation 86. The element before
    // it has been given by then, and the 9 after it is never reached.
    writer.addInt64(4001, (int64_t{1} << 32) + 86);
    writer.addInt32(4001, 9);
  }
  bool cut = false;
  EXPECT_EQ(walked(*info, &cut), (std::vector<std::string>{"4108:4"}));
  EXPECT_TRUE(cut);
  {
    ElementRequestWriter writer(*info, 1, 0);
    writer.addInt64(4001, 86);
    // Eight bytes of ones are -1, which fits 32 bits by the sign rule, so an unusual code alone
    // does not end the walk.
    writer.addInt64(4001, -1);
  }
  EXPECT_EQ(walked(*info, &cut), (std::vector<std::string>{"4001:8", "4001:8"})) << "codes that fit in eight bytes";
  EXPECT_FALSE(cut);
}

// Each reply helper: its reply, and whether the request is marked as
// answered with a failure.
TEST(Responder, EachReplyFormMarksAFailure) {
  mm::test::TestDb db;
  // The forms answer in two ways: some send on the socket, counted by replies, and others write
  // into the text they are handed, told by answersInText. A logged failure does neither and only
  // leaves the mark.
  struct Form {
    const char* name;
    std::function<void(mm::request::Responder&, std::string&)> answer;
    bool failure;
    size_t replies;
    bool answersInText = false;
  };
  // The mark follows the outcome and not the presence of a message: status 2 carries the text
  // "partly" and is no failure, while status 0 is. A serialized answer counts as a failure only
  // when its last argument says so.
  const Form forms[] = {
      {"plain success", [](auto& r, auto&) { r.answerPlain(true, ""); }, false, 1},
      {"plain failure", [](auto& r, auto&) { r.answerPlain(false, "no"); }, true, 1},
      {"operation success", [](auto& r, auto&) { r.answerOperation(86, 1, ""); }, false, 1},
      {"operation status 2", [](auto& r, auto&) { r.answerOperation(86, 2, "partly"); }, false, 1},
      {"operation failure", [](auto& r, auto&) { r.answerOperation(86, 0, "no"); }, true, 1},
      {"XML generic error", [](auto& r, auto& text) { r.answerXmlError(text, 0x0d000001, 157, "no"); }, true, 0,
       true},
      {"serialized answer", [](auto& r, auto& text) { r.answerSerialized(EVGui::ModScheduleResp(), text); }, false, 0,
       true},
      {"serialized failure answer",
       [](auto& r, auto& text) { r.answerSerialized(EVGui::ModScheduleResp(), text, true); }, true, 0, true},
      {"logged failure", [](auto& r, auto&) { r.failLogged("client [%d] unknown", 5); }, true, 0},
  };
  // A new manager, socket and request for each form keep the mark and the reply count of one from
  // reaching the next.
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    EvMediaMgr mgr;
    mm::net::RecordingSocket socket;
    MessageInfo info;
    info.connection = socket.socket;
    info.userId = 4;
    // The locale is read from the top 16 bits of the sequence number: 0x0409 here, with 5 left in
    // the low part.
    info.header.sequenceNumber = 0x0409000000000005LL;
    EvMediaMgr::RequestScope scope(mgr, info);
    mm::request::Responder responder(mgr, "Test::answer");
    EXPECT_EQ(responder.identity().user, 4);
    EXPECT_EQ(responder.identity().locale, 0x0409u);
    EXPECT_FALSE(mgr.answeredWithFailure());
    // A marker text: any change to it afterwards shows that the form answered through the text.
    std::string text = "<request/>";
    f.answer(responder, text);
    EXPECT_EQ(mgr.answeredWithFailure(), f.failure);
    EXPECT_EQ(socket.recorder->replies().size(), f.replies);
    EXPECT_EQ(text != "<request/>", f.answersInText);
  }
  // The next request starts unmarked.
  EvMediaMgr mgr;
  MessageInfo info;
  {
    EvMediaMgr::RequestScope scope(mgr, info);
    mgr.markAnsweredWithFailure();
  }
  // The same manager, which was marked under the scope that has just ended. Without a reset
  // between the scopes, this request would count as failed before it had answered.
  EvMediaMgr::RequestScope scope(mgr, info);
  EXPECT_FALSE(mgr.answeredWithFailure());
}

// Unlike ElementView::id(), this narrowing checks only the 32-bit range, so negative numbers down
// to INT32_MIN pass.
TEST(ToId32, RefusesWhatDoesNotFit) {
  EXPECT_EQ(mm::request::toId32(7), 7);
  EXPECT_EQ(mm::request::toId32(-2147483648LL), INT32_MIN);
  EXPECT_EQ(mm::request::toId32(2147483647LL), INT32_MAX);
  EXPECT_EQ(mm::request::toId32((int64_t{1} << 32) + 7), std::nullopt) << "never acts as id 7";
  EXPECT_EQ(mm::request::toId32(int64_t{1} << 32), std::nullopt) << "never reads as 0";
  EXPECT_EQ(mm::request::toId32(2147483648LL), std::nullopt);
  EXPECT_EQ(mm::request::toId32(-2147483649LL), std::nullopt);
}

// A name to be stored holds no control character: C0, DEL, or a C1
// control in UTF-8; every other byte, UTF-8 text included, may stand.
TEST(NameRefusal, ControlCharactersWhereverTheyStand) {
  const struct {
    std::string name;
    // A position in bytes, counted from 0. For a C1 control it is that of the lead byte 0xC2: in
    // "c1\xc2\x9b" that is 2, although the byte that tells the control apart stands at 3.
    std::optional<size_t> at;
  } cases[] = {
      {"Vault 7", std::nullopt},          {"", std::nullopt},
      {"K\xc3\xb6ln \xe2\x82\xac", std::nullopt},  // UTF-8 letters and a euro sign
      {"\xc2\xa0nbsp", std::nullopt},     // U+00A0 is no control
      {"tab\there", 3},                   {"\x1b[31m", 0},
      {"del\x7f", 3},                      {"c1\xc2\x9b", 2},
      {"end\r", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mm::request::controlCharacterAt(c.name), c.at);
    EXPECT_EQ(mm::request::nameRefusal(c.name, 0).has_value(), c.at.has_value());
  }
  // The code named is the decoded character U+009B, which is 155, and not its lead byte 0xC2,
  // which is 194.
  EXPECT_EQ(mm::request::nameRefusal("c1\xc2\x9b", 0),
            "A name the request gives holds a control character (code 155 at byte 2): it was not stored.");
  // Only the empty name leaves the stored one as it is; a single space already counts as a name
  // given.
  EXPECT_TRUE(mm::request::keepsStoredName(""));
  EXPECT_FALSE(mm::request::keepsStoredName(" "));
}

// The constructor takes entity type, entity id, operation and user in that order, while the query
// below reads operation and user first; 9, 1 and 3 differ so that a swap would show.
TEST(AuditRecord, EntityOperationUserAndParametersInOneRow) {
  mm::test::TestDb db;
  // Without parameters write() still returns 0, so its result does not tell whether a row was
  // stored.
  EXPECT_EQ(mm::request::AuditRecord(9, 1, 0x5400006a, 3).write(), 0);
  EXPECT_EQ(db.count("AuditTrail", "", {}, mm::db::DbFile::Platform), 0) << "no parameter: nothing written";
  const std::string name = "Tape library one";
  EXPECT_EQ(mm::request::AuditRecord(9, 1, 0x5400006a, 3).param(0x550000bf, name).param(0x55000638, 70).write(), 0);
  EXPECT_EQ(db.rows("SELECT operationId, userId, entityType, entityId, paramCount FROM AuditTrail", {},
                    mm::db::DbFile::Platform),
            (std::vector<mm::db::SqlRow>{{int64_t{0x5400006a}, int64_t{3}, int64_t{9}, int64_t{1}, int64_t{2}}}));
  // Both parameters, the text and the number, end up in the one params column, so each is looked
  // for inside it.
  const std::string params =
      mm::db::asText(db.rows("SELECT params FROM AuditTrail", {}, mm::db::DbFile::Platform)[0][0]);
  EXPECT_NE(params.find("Tape library one"), std::string::npos) << params;
  EXPECT_NE(params.find("70"), std::string::npos) << params;
}

// The return value tells how the loop ended: 100 when the rows ran out, 0 when the callback
// stopped it.
TEST(EachRow, EveryRowOrUntilTheCallerStops) {
  mm::test::TestDb db;
  for (int id : {1, 2, 3}) db.insert("MMLibrary", {{"LibraryId", id}, {"LibraryName", "L" + std::to_string(id)}});
  MMLibrary all(nullptr);
  // SQL promises no row order without this, and the expected lists depend on it.
  all.setOrderBy("LibraryId");
  std::vector<int> ids;
  // A callback that returns nothing cannot stop the loop, so all three rows are visited.
  EXPECT_EQ(mm::request::eachRow(all, [&](const MMLibrary_t& row) { ids.push_back(row.LibraryId); }), 100);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  // A second reader, because the first has already been read to its end.
  MMLibrary first(nullptr);
  first.setOrderBy("LibraryId");
  ids.clear();
  EXPECT_EQ(mm::request::eachRow(first,
                                 [&](const MMLibrary_t& row) {
                                   ids.push_back(row.LibraryId);
                                   // False ends the loop, but the row has been collected by then:
                                   // row 1 gives true, row 2 is stored and gives false, row 3 is
                                   // never handed over, which leaves 1 and 2.
                                   return row.LibraryId < 2;
                                 }),
            0);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
}

}  // namespace
