// The reply element forms: each built in a buffer of its own and added.
#include "gui_server/frame/RequestReplyElements.h"

#include <cstring>
#include <string>

#include "platform/net/EvReturnData.h"

namespace mm::request::elements {

bool addInt(EvReturnData& reply, unsigned long type, int32_t value) { return reply.add(type, &value, 4); }

bool addInt64(EvReturnData& reply, unsigned long type, int64_t value) { return reply.add(type, &value, 8); }

// An initializer_list keeps its values in one contiguous array, so the whole list goes out as a
// single block without a copy.
bool addInts(EvReturnData& reply, unsigned long type, std::initializer_list<int32_t> values) {
  return reply.add(type, values.begin(), static_cast<unsigned long>(4 * values.size()));
}

bool addText(EvReturnData& reply, unsigned long type, std::string_view text) {
  return reply.add(type, text.data(), static_cast<unsigned long>(text.size()));
}

bool addIdText(EvReturnData& reply, unsigned long type, int32_t id, std::string_view text) {
  // The explicit length 4 copies every byte of the id, zero bytes included: id 5 with the text
  // "AB" gives 6 bytes.
  std::string data(reinterpret_cast<const char*>(&id), 4);
  data.append(text);
  return reply.add(type, data.data(), static_cast<unsigned long>(data.size()));
}

bool addTwoIdsText(EvReturnData& reply, unsigned long type, int32_t id1, int32_t id2, std::string_view text) {
  std::string data(reinterpret_cast<const char*>(&id1), 4);
  data.append(reinterpret_cast<const char*>(&id2), 4);
  data.append(text);
  return reply.add(type, data.data(), static_cast<unsigned long>(data.size()));
}

bool addValueOfSide(EvReturnData& reply, unsigned long type, int64_t value, int32_t side) {
  // Zeroing the buffer first fixes bytes 12 to 15, which neither copy below writes; otherwise
  // leftover stack bytes would go out.
  char data[16] = {};
  std::memcpy(data, &value, 8);
  std::memcpy(data + 8, &side, 4);
  return reply.add(type, data, sizeof data);
}

bool addTextPieces(EvReturnData& reply, unsigned long type, std::string_view text) {
  // The loop below never runs for an empty text, so its one empty element is added here.
  if (text.empty()) return addText(reply, type, text);
  bool added = true;
  while (!text.empty()) {
    // In effect the smaller of 4103 and what remains: 5000 bytes go as 4103 and 897, and 8206 as
    // two full pieces with no empty one after them.
    const size_t piece = text.size() > kTextPieceSize - 1 ? kTextPieceSize : text.size();
    // The add stands left of the && so that later pieces are still tried after one failed.
    added = addText(reply, type, text.substr(0, piece)) && added;
    text.remove_prefix(piece);
  }
  return added;
}

}  // namespace mm::request::elements
