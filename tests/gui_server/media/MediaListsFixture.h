// The small database of the media lists tests and the helpers that call
// their requests and read the replies:
//   library 1 "Tape Lib"; spare group 10 "Scratch" (type 1), unidentified
//   group 11 (type 4); media type 2 "LTO-8"; export location 5 "Vault";
//   storage policy 6 "Gold" with copy 7 "Primary";
//   medium 101 "B101" (unique id "U101") in slot 40 "Slot 4" (address
//   1004), group 10, holding copy 7's data on side 1010 "A" (volume state 1,
//   30 MB, last backup 1000); medium 102 "B102" unidentified in group 11;
//   medium 103 "B103" with export location 5 but located in a slot;
//   medium 104 "B104" in drive 50;
//   drive 50 "Drive 1" holding 104 (occupied, library server "lsct1"),
//   drive 51 empty (offline reason 2), drive 52 occupied by a medium not
//   known (offline reason 3).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "support/TestDb.h"

namespace mm::test {

using ReplyElement = std::pair<uint32_t, std::string>;

inline void addMediaListsFixture(TestDb& db) {
  db.insert("MMLibrary", {{"LibraryId", 1}, {"AliasName", std::string("Tape Lib")}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 10}, {"LibraryId", 1}, {"SpareGroupName", std::string("Scratch")},
                             {"SpareGroupType", 1}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 11}, {"LibraryId", 1}, {"SpareGroupType", 4}});
  db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", std::string("LTO-8")}});
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string("Vault")}});
  db.insert("archGroup", {{"id", 6}, {"name", std::string("Gold")}});
  db.insert("archGroupCopy", {{"id", 7}, {"archGroupId", 6}, {"name", std::string("Primary")}});

  db.insert("MMMedia", {{"MediaId", 101}, {"LibraryId", 1}, {"BarCode", std::string("B101")},
                        {"UniqueId", std::string("U101")}, {"MediaTypeId", 2}, {"SpareGroupId", 10},
                        {"MediaLocation", 1}, {"LastBackupTime", 1000}});
  db.insert("MMSlot", {{"SlotId", 40}, {"SlotName", std::string("Slot 4")}, {"ElementAddress", 1004},
                       {"MediaId", 101}});
  db.insert("MMMediaSide", {{"MediaSideId", 1010}, {"MediaId", 101}, {"SideName", std::string("A")}});
  db.insert("MMVolume", {{"VolumeId", 1010}, {"MediaId", 101}, {"MediaSideId", 1010}, {"VolumeFlags", 1},
                         {"PhysicalBytesMB", 30}});
  db.insert("archChunk", {{"id", 1}, {"volumeId", 1010}});
  db.insert("archChunkMapping", {{"archFileId", 1}, {"archCopyId", 7}, {"archChunkId", 1}});

  db.insert("MMMedia", {{"MediaId", 102}, {"LibraryId", 1}, {"BarCode", std::string("B102")}, {"SpareGroupId", 11}});
  db.insert("MMMedia", {{"MediaId", 103}, {"LibraryId", 1}, {"BarCode", std::string("B103")},
                        {"MediaLocation", 1}, {"ExportLocationId", 5}});
  db.insert("MMMedia", {{"MediaId", 104}, {"LibraryId", 1}, {"BarCode", std::string("B104")}, {"MediaLocation", 2}});
  db.insert("MMDrive", {{"DriveId", 50}, {"AliasName", std::string("Drive 1")}, {"MediaId", 104},
                        {"DriveOccupied", 1}, {"LSCTName", std::string("lsct1")}});
  db.insert("MMDrive", {{"DriveId", 51}, {"OfflineReason", 2}});
  db.insert("MMDrive", {{"DriveId", 52}, {"DriveOccupied", 1}, {"OfflineReason", 3}});
}

// Calls the binary lookup HANDLER with the parameter WORDS (word 1 first),
// EDIT setting more of the request (flags, requester value).
inline HostCallRun lookup(EvMediaMgr& mgr, const char* handler, std::vector<unsigned int> words,
                          const std::function<void(MessageInfo&)>& edit = {}) {
  return callHost(mgr, handler, 1, [&](MessageInfo& info) {
    info.header.sequenceNumber = 88;
    for (size_t i = 0; i < words.size(); ++i) info.setParameterWord(i + 1, words[i]);
    if (edit) edit(info);
  });
}

// The elements of the one reply of RUN, without the summary page (9310,
// 9311).
inline std::vector<ReplyElement> elementsOf(const HostCallRun& run, uint32_t replyType) {
  std::vector<ReplyElement> out;
  EXPECT_EQ(run.replies.size(), 1u);
  if (run.replies.size() != 1) return out;
  EXPECT_EQ(run.replies[0].replyType, replyType);
  for (const auto& e : run.replies[0].elements)
    if (e.type != 9310 && e.type != 9311) out.emplace_back(e.type, e.bytes);
  return out;
}

inline std::vector<uint32_t> typesOf(const std::vector<ReplyElement>& elements) {
  std::vector<uint32_t> out;
  for (const auto& e : elements) out.push_back(e.first);
  return out;
}

// {32-bit value; text} and {two 32-bit values; text} as bytes.
inline std::string idText(int id, const std::string& text) { return words({id}) + text; }
inline std::string idsText(int a, int b, const std::string& text) { return words({a, b}) + text; }
// {64-bit value; 32-bit side; 4 zero bytes}.
inline std::string valueOfSide(int64_t value, int side) {
  return std::string(reinterpret_cast<const char*>(&value), 8) + words({side, 0});
}
inline std::string int64Bytes(int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); }

}  // namespace mm::test
