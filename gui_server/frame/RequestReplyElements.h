// Writing the elements of a binary reply in the forms the get replies use:
// integers in 4 or 8 bytes (host order), texts without their NUL, a 32-bit
// value followed by a text, and a long text cut into pieces a peer's
// 4,104-byte element buffer can take with a NUL.
//
//   using namespace mm::request::elements;
//   addInt(reply, 8230, row.o_numSides);
//   addIdText(reply, 2250, mediaId, barcode);         // length 4 + text length
//   addInts(reply, 9151, {group, stream, -1});        // 12 bytes
//   addValueOfSide(reply, 8225, logicalMB, side);     // {64-bit; side; 4 padding}: 16 bytes
//   addTextPieces(reply, 8158, description);          // one empty element for ""
//
// Each add returns what EvReturnData::add returned.
// Thread-safety: as the reply's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

class EvReturnData;

namespace mm::request::elements {

// The largest piece of a long text: a peer's element buffer less its NUL.
inline constexpr size_t kTextPieceSize = 4103;

bool addInt(EvReturnData& reply, unsigned long type, int32_t value);
bool addInt64(EvReturnData& reply, unsigned long type, int64_t value);
bool addInts(EvReturnData& reply, unsigned long type, std::initializer_list<int32_t> values);
bool addText(EvReturnData& reply, unsigned long type, std::string_view text);
bool addIdText(EvReturnData& reply, unsigned long type, int32_t id, std::string_view text);
// {ID1; ID2; TEXT}: length 8 + text length.
bool addTwoIdsText(EvReturnData& reply, unsigned long type, int32_t id1, int32_t id2, std::string_view text);
// {64-bit VALUE; 32-bit SIDE; 4 zero bytes}: 16 bytes.
bool addValueOfSide(EvReturnData& reply, unsigned long type, int64_t value, int32_t side);
// TEXT as consecutive elements of TYPE: pieces of kTextPieceSize bytes while
// more than kTextPieceSize - 1 remain, then the rest; one empty element
// when TEXT is empty.  True when every piece was added.
bool addTextPieces(EvReturnData& reply, unsigned long type, std::string_view text);

}  // namespace mm::request::elements
