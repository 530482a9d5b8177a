// The media movement XML tests: the control requests' small world
// (MediaMovementControlFixture.h, where user 1 moves the media of every
// library) with the library right of media movement for user 3 on library
// 1 only, media 101 and 102 in library 1 and 103 in library 2 (the media
// the export names), and the helpers that send an XML request and read its
// generic response, and the answers of both kinds of request as one value.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "MediaMovementControlFixture.h"
#include "platform/msg/MessageClasses.h"

namespace mm::test::movement {

inline constexpr unsigned long long kCreatePolicy = 0x766bbc4a;
inline constexpr unsigned long long kLocations = 0x76198eb6;
inline constexpr unsigned long long kUpdatePolicy = 0x763bf69d;
inline constexpr unsigned long long kDeletePolicy = 0x760beafb;
inline constexpr unsigned long long kPolicyDetails = 0x76246670;
inline constexpr char kExportViaMovement[] = "EvMediaMgr::onMsgPerformExportViaHaulMark";

// An entity {0: id, 1: name} set as FIELD of PART.
inline VLMessageBase* entity(VLMessageBase* part, int field, long long id, const std::string& name = "") {
  VLMessageBase* e = part->object(field);
  e->setInt(0, id);
  if (!name.empty()) e->setText(1, name);
  return e;
}

// A header part naming USER (when not 0) and LOCALE (when not 0).
inline void header(VLMessageBase& request, long long user, long long locale = 0) {
  VLMessageBase* h = request.object(0);
  if (user != 0) h->object(1)->setInt(0, user);
  if (locale != 0) h->object(2)->setInt(0, locale);
}

// The world of the XML tests in DB: the control requests' fixture, the
// library rights above, no audit record.
inline void addXmlWorld(TestDb& db) {
  addFixture(db);
  grant(db, kWeeklyOnly, mm::security::kRightMediaMovement, mm::security::kEntityLibrary, kTape);
  for (const auto& [id, library] : {std::pair{101, kTape}, std::pair{102, kTape}, std::pair{103, kShelf}})
    db.insert("MMMedia", {{"MediaId", id}, {"BarCode", "M" + std::to_string(id)}, {"LibraryId", library}});
  db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
}

// The export locations made after the fixture's two.
inline std::vector<std::string> newLocations(TestDb& db) {
  return linesOf(db, "SELECT ExportLocationId || '|' || ExportLocation || '|' || Type FROM MMExportLocation "
                     "WHERE ExportLocationId > 12 ORDER BY ExportLocationId");
}

// The answer of REQUEST sent as CODE by USER.
inline std::string ask(unsigned long long code, const VLMessageBase& request, int user = kMover) {
  EvMediaMgr mgr;
  std::string text = mm::test::xml(request);
  mm::test::dispatchXml(mgr, code, user, text);
  return text;
}

// The code and text of an Api::GenericResp answer.
inline std::pair<long long, std::string> outcome(const std::string& text) {
  Api::GenericResp response;
  EXPECT_EQ(response.unserialize(text), 0) << text;
  return {response.getInt(1), response.getText(2)};
}

// A request's answer: refused or served, and its text (a binary request's
// reply line, an XML request's code and text).
struct Answer {
  bool refused = false;
  std::string text;
};

// The answer of the binary request ELEMENTS to HANDLER sent by USER.
inline Answer binaryAnswer(const char* handler, const std::vector<Element>& elements, int user) {
  EvMediaMgr mgr;
  const HostCallRun run = mm::test::callHost(mgr, handler, user, request(elements));
  const std::vector<std::string> replies = repliesOf(run);
  return {run.exitsFailed(), replies.empty() ? "none" : replies.back()};
}

// The answer of the XML REQUEST sent as CODE by USER.
inline Answer xmlAnswer(unsigned long long code, const VLMessageBase& request, int user) {
  const auto [result, text] = outcome(ask(code, request, user));
  return {result != 0, std::to_string(result) + " " + text};
}

class MovementXmlTest : public mm::test::DbTest {
 protected:
  void SetUp() override { addXmlWorld(db); }
  std::vector<std::string> lines(const std::string& sql) { return linesOf(db, sql); }
  std::vector<std::string> audits() { return mm::test::auditTexts(db); }
};

}  // namespace mm::test::movement
