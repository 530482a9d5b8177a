// The XML media of a job (through the dispatcher) and the media contents
// listing of the command-line tool (through its host call): the right asked
// first, barcodes (magnetic, several, none, a quote), jobs of a copy, and
// chunks with their keys unwrapped, never logged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MediaListsFixture.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/WrappedKeys.h"

namespace {

// Drives a media manager with serialized XML requests and checks its replies by field number. The
// listing tests build a request, mostly with byBarcodes(), send it as a chosen user through
// contents(), and read the outcome with errorOf(), where code 0 means success. They share the rows
// seeded in SetUp(), and some change those rows by SQL before calling. One test goes through the
// dispatcher instead, and the last one looks up two host calls registered under the same name.
constexpr int kManager = 1;  // may manage the central server
constexpr int kViewer = 2;

class MediaContents : public mm::test::DbTest {
 protected:
  // Job 5 wrote archive file 50 (agent type 33) to medium 101, copy 7, in
  // chunk 1 (file marker 4, no key) and chunk 2 (file marker 5, a key).
  void SetUp() override {
    // Has to come first: medium 101 and volume 1010, which the chunks below refer to, are seeded
    // here.
    mm::test::addMediaListsFixture(db);
    using namespace mm::security;
    db.insert("SecUsers", {{"UserId", kManager}, {"UserName", std::string("admin")}});
    db.insert("SecUsers", {{"UserId", kViewer}, {"UserName", std::string("viewer")}});
    // This row is what sets the two users apart. The viewer gets no capability, and the refusal
    // test depends on that.
    db.insert("SecCapabilities", {{"PrincipalType", kPrincipalUser},
                                  {"PrincipalId", kManager},
                                  {"DomainId", int64_t{kLocalDomionId}},
                                  {"Capability", kCapabilityManageStorage}});
    // The shared seed already holds a chunk 1 and a mapping without a domionId. Both tables are
    // emptied so that chunk id 1 can be inserted again under domionId 2.
    db.exec("DELETE FROM archChunkMapping");
    db.exec("DELETE FROM archChunk");
    db.insert("archFile", {{"id", 50}, {"domionId", 2}, {"jobId", 5}, {"fileType", 1}});
    db.insert("archChunk", {{"id", 1}, {"domionId", 2}, {"volumeId", 1010}, {"fileMarkerNo", 4}});
    // The key holds a NUL as its second byte, so its length of 10 is passed explicitly; without it
    // the string would end after "k".
    db.insert("archChunk", {{"id", 2}, {"domionId", 2}, {"volumeId", 1010}, {"fileMarkerNo", 5},
                            {"hwEncKey", mm::test::wrapKey(std::string("k\0ey-bytes", 10))}});
    // Both mappings carry physicalsize 10, which is also the key's length. Chunk 1 is still
    // expected to report 0 in its field 4, so that field follows the key and not this size.
    for (int chunk : {1, 2})
      db.insert("archChunkMapping", {{"archFileId", 50}, {"domionId", 2}, {"archCopyId", 7}, {"archChunkId", chunk},
                                     {"chunkDomionId", 2}, {"physicalsize", 10}});
    db.insert("JMAdminJobInfoTable", {{"jobId", 5}, {"domionId", 2}, {"appID", 0}});
  }

  // Runs the contents listing as USER: its result and answer.
  MediaManager::QGetMediaContentsResp contents(const MediaManager::QGetMediaContentsReq& request, int user,
                                               long long* result = nullptr) {
    std::string text;
    // EXPECT and not ASSERT, here and below, because a fatal assertion can only be used in a
    // function returning void.
    EXPECT_EQ(request.serialize(text), 0);
    const auto run = mm::test::callHost(mgr, "EvMediaMgr::onMsgGetMediaContents", user,
                                        [](MessageInfo& info) { info.header.sequenceNumber = 7; }, nullptr, 0, &text);
    // The call's own result is handed out separately from the error object in the answer, so a
    // test can check that the two agree.
    if (result) *result = run.result;
    MediaManager::QGetMediaContentsResp response;
    EXPECT_EQ(response.unserialize(run.text), 0) << run.text;
    return response;
  }
  // Field 5 selects the barcode mode and field 6 carries the barcodes; the job mode further down
  // sets fields 2, 4, 7 and 8 instead. Field 3 asks for chunks.
  static MediaManager::QGetMediaContentsReq byBarcodes(std::vector<std::string> barcodes, bool chunks = false) {
    MediaManager::QGetMediaContentsReq request;
    request.setInt(5, 1);
    request.setInt(3, chunks ? 1 : 0);
    *request.texts(6) = std::move(barcodes);
    return request;
  }
  // A missing error object gives -99 and "(none)", so it cannot pass for code 0 with an empty
  // text.
  static std::pair<int64_t, std::string> errorOf(const MediaManager::QGetMediaContentsResp& r) {
    const VLMessageBase* e = r.findObject(1);
    return {e ? e->getInt(1) : -99, e ? e->getText(2) : "(none)"};
  }

  EvMediaMgr mgr;
};

TEST_F(MediaContents, AUserWhoMayNotManageTheCentralServerIsRefusedBeforeAnyRead) {
  long long result = 0;
  // Chunks are asked for as well, so the refusal also covers a request that would return keys.
  const auto response = contents(byBarcodes({"B101"}, true), kViewer, &result);
  EXPECT_EQ(result, 1);
  const auto [code, text] = errorOf(response);
  EXPECT_EQ(code, 1);
  // rfind with position 0 matches at the start alone, so this is a prefix check; whatever follows
  // the blank line is left open.
  EXPECT_EQ(text.rfind("Viewing Media contents denied for this user.\n\n", 0), 0u) << text;
  EXPECT_FALSE(response.isSet(2));
  EXPECT_TRUE(mm::test::callTexts(db).empty());
}

TEST_F(MediaContents, BarcodeCases) {
  // The two barcodes differ just in case, and asking for "DUP" is expected to hit both and end in
  // the error for several media.
  db.insert("MMMedia", {{"MediaId", 106}, {"BarCode", std::string("DUP")}});
  db.insert("MMMedia", {{"MediaId", 107}, {"BarCode", std::string("dup")}});
  db.insert("MMMedia", {{"MediaId", 108}, {"BarCode", std::string("DISK1")}, {"MediaTypeId", 10001}});
  struct Case {
    std::vector<std::string> barcodes;
    int64_t code;
    std::string text;
  };
  const std::string magnetic = "This command is not supported for Magnetic Media and no tape media found for given jobIds";
  // In the second case both barcodes count as magnetic, one by its name in another case and one by
  // media type 10001, so no tape is left. In the last case B101 exists, yet the unknown NOPE
  // beside it fails the whole request.
  const Case cases[] = {
      {{"kv_magnetic"}, 1, magnetic},
      {{"KV_Magnetic", "DISK1"}, 1, magnetic},
      {{"DUP"}, 409, "Error unable to inventory drive."},
      {{"NOPE", "B101"}, 1301, "Mark full stream inuse."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.barcodes.front());
    long long result = 0;
    const auto response = contents(byBarcodes(c.barcodes), kManager, &result);
    EXPECT_EQ(errorOf(response), std::make_pair(c.code, c.text));
    EXPECT_EQ(result, c.code);
    EXPECT_FALSE(response.isSet(2));
  }
}

TEST_F(MediaContents, JobsOfABarcodeWithTheirChunksAndKeys) {
  long long result = -1;
  // The magnetic name is passed over here because a tape barcode stands beside it; on its own it
  // is an error, as BarcodeCases shows.
  const auto response = contents(byBarcodes({"KV_MAGNETIC", "B101"}, true), kManager, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(errorOf(response).first, 0);
  EXPECT_EQ(response.getInt(3), 1);
  const MessageList* jobs = response.findList(2);
  ASSERT_NE(jobs, nullptr);
  ASSERT_EQ(jobs->size(), 1u);
  const VLMessageBase& job = jobs->at(0);
  EXPECT_EQ(job.getInt(1), 5);
  EXPECT_EQ(job.getInt(20), 101);
  const MessageList* chunks = job.findList(19);
  ASSERT_NE(chunks, nullptr);
  // The size is asserted before at(0) and at(1) are used. The chunks are expected in file marker
  // order, 4 and then 5.
  ASSERT_EQ(chunks->size(), 2u);
  EXPECT_EQ(chunks->at(0).getInt(2), 4);
  EXPECT_EQ(chunks->at(0).getInt(4), 0);
  EXPECT_EQ(chunks->at(1).getInt(2), 5);
  ASSERT_NE(chunks->at(1).findBytes(3), nullptr);
  EXPECT_EQ(*chunks->at(1).findBytes(3), std::string("k\0ey-bytes", 10));
  // Field 4 is the length of the unwrapped key: 10 here, and 0 for the chunk without one.
  EXPECT_EQ(chunks->at(1).getInt(4), 10);

  // Without the chunk flag: no chunks, field 3 unset.
  const auto plain = contents(byBarcodes({"B101"}), kManager);
  ASSERT_NE(plain.findList(2), nullptr);
  EXPECT_EQ(plain.findList(2)->at(0).findList(19), nullptr);
  EXPECT_FALSE(plain.isSet(3));
}

TEST_F(MediaContents, AKeyThatDoesNotUnwrapIsEmptyAndNeverLogged) {
  const std::string bad = std::string(96, 'a') + "00ff";  // long enough, sealed under no key of ours
  db.exec("UPDATE archChunk SET hwEncKey = ?1 WHERE id = 2", {bad});
  // The capture has to exist before the call so that the lines logged during it are caught.
  mm::log::Capture log;
  const auto response = contents(byBarcodes({"B101"}, true), kManager);
  const VLMessageBase& chunk = response.findList(2)->at(0).findList(19)->at(1);
  EXPECT_EQ(chunk.getInt(4), 0);
  // Unset and empty are both accepted for the key; the length of 0 above is what is pinned.
  EXPECT_TRUE(chunk.findBytes(3) == nullptr || chunk.findBytes(3)->empty());
  EXPECT_EQ(log.count(mm::log::Level::Error, "does not unwrap"), 1);
  EXPECT_FALSE(log.contains(bad));
  // The first 16 characters are looked for too, so a log line with a shortened key would also
  // fail.
  EXPECT_FALSE(log.contains(bad.substr(0, 16)));
}

// Jobs of a storage policy copy: the job id text "0, 5", the media from the
// storage policy manager; a copy missing is the incompatible client's.
TEST_F(MediaContents, JobModeAndAQuoteInABarcode) {
  MediaManager::QGetMediaContentsReq request;
  // Job mode: field 4 lists the jobs, field 7 names storage policy 6 and field 8 its copy 7.
  request.setInt(2, 1);
  request.numbers(4)->push_back(5);
  request.setInt(7, 6);
  request.setInt(8, 7);
  const auto response = contents(request, kManager);
  EXPECT_EQ(errorOf(response).first, 0);
  ASSERT_NE(response.findList(2), nullptr);
  EXPECT_EQ(response.findList(2)->size(), 1u);

  // The same request is sent again with the copy alone changed to 0, so the error can come from
  // nothing else.
  request.setInt(8, 0);
  EXPECT_EQ(errorOf(contents(request, kManager)),
            std::make_pair(int64_t{1}, std::string("Zulist command run from incompatible client.\n")));

  // The doubled quote is SQL escaping; the stored barcode is B'101. Pasted unescaped into a query,
  // it would end the text literal early.
  db.exec("UPDATE MMMedia SET BarCode = 'B''101' WHERE MediaId = 101");
  const auto quoted = contents(byBarcodes({"B'101"}), kManager);
  EXPECT_EQ(errorOf(quoted).first, 0);
  ASSERT_NE(quoted.findList(2), nullptr);
  EXPECT_EQ(quoted.findList(2)->size(), 1u);
}

TEST_F(MediaContents, MediaOfAJobThroughTheDispatcher) {
  // The text is taken by value because the handler replaces it with the reply; the caller's
  // request string stays as it was.
  auto dispatch = [&](std::string text) {
    auto info = std::make_unique<MessageInfo>();
    info->userId = kManager;
    // Built after userId is set, and alive until the lambda returns, so it spans the handler call.
    EvMediaMgr::RequestScope scope(mgr, *info);
    mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, 0x0d00064f, text);
    return text;
  };
  EVGui::GetMediaByJobReq request;
  request.setInt(2, 5);
  std::string text;
  ASSERT_EQ(request.serialize(text), 0);
  EVGui::GetMediaByJobResp response;
  ASSERT_EQ(response.unserialize(dispatch(text)), 0);
  // Here 1 means success and 0 a refusal, the reverse of the contents listing's error code.
  EXPECT_EQ(response.findObject(1)->getInt(1), 1);
  ASSERT_NE(response.findList(2), nullptr);
  ASSERT_EQ(response.findList(2)->size(), 1u);
  const VLMessageBase& medium = response.findList(2)->at(0);
  EXPECT_EQ(medium.findObject(1)->getText(2), "B101");
  EXPECT_EQ(medium.findObject(10)->getText(2), "Gold");
  EXPECT_EQ(medium.findObject(11)->getInt(1), 7);

  // A job id past 32 bits names its own job, which lies on no medium here:
  // never job 5, whose low half it shares.
  request.setInt(2, (int64_t{1} << 32) + 5);
  ASSERT_EQ(request.serialize(text), 0);
  EVGui::GetMediaByJobResp wide;
  ASSERT_EQ(wide.unserialize(dispatch(text)), 0);
  EXPECT_EQ(wide.findObject(1)->getInt(1), 1);
  EXPECT_TRUE(wide.findList(2) == nullptr || wide.findList(2)->empty());

  EVGui::GetMediaByJobResp refused;
  // The XML is well formed but the job id is not a number. The caller still gets a readable
  // response, with status 0 and a text.
  ASSERT_EQ(refused.unserialize(dispatch("<EVGui_GetMediaByJobReq jobId=\"x\"/>")), 0);
  EXPECT_EQ(refused.findObject(1)->getInt(1), 0);
  EXPECT_EQ(refused.findObject(1)->getText(2), "The request could not be read.");
}

// One name, two host calls: the binary request answers an empty 8255 reply
// and false, the XML one the listing.
TEST_F(MediaContents, EachKindOfTheContentsCallReachesItsMember) {
  mm::hostcalls::Entry binary;
  mm::hostcalls::Entry xml;
  ASSERT_TRUE(mm::hostcalls::processTable().find("EvMediaMgr::onMsgGetMediaContents", mm::hostcalls::CallKind::Binary,
                                                  &binary));
  ASSERT_TRUE(
      mm::hostcalls::processTable().find("EvMediaMgr::onMsgGetMediaContents", mm::hostcalls::CallKind::Xml, &xml));
  // lookup() calls as user 1, the manager, so the empty reply is not the outcome of a missing
  // right.
  const auto run = mm::test::lookup(mgr, "EvMediaMgr::onMsgGetMediaContents", {0, 101, 0});
  EXPECT_EQ(run.result, 0);
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].replyType, 8255u);
  EXPECT_TRUE(run.replies[0].elements.empty());
  // The 0 expected here is the XML answer's success code, whereas the 0 in run.result above is the
  // binary call's false.
  EXPECT_EQ(errorOf(contents(byBarcodes({"B101"}), kManager)).first, 0);
}

}  // namespace
