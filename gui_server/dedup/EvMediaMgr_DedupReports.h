// The records of the deduplication reports and the information page, filled
// from rows of the engine list (MMGetDDBEngines) and of the store and
// partition list (MMGetSIDBStoreAndSubStoreInfo); shared by
// EvMediaMgr_DedupReports.cpp and EvMediaMgr_DedupReports_information.cpp.
//
// Field numbers below are the positions the consoles read (a text takes
// four).  Every integer field is 64-bit: a 32-bit column is widened with its
// sign, except the columns a record carries unsigned, which are widened
// without it (a column value of -1 is sent as 4294967295).
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

class VLMessageBase;
struct MMGetDDBEngines_t;
struct MMGetSIDBStoreAndSubStoreInfo_t;

namespace mm::dedup {

enum class Sign { Signed, Unsigned };

// VALUE, a 32-bit column, as the 64-bit field carries it.
inline int64_t widen(int32_t value, Sign sign) {
  return sign == Sign::Unsigned ? static_cast<int64_t>(static_cast<uint32_t>(value)) : static_cast<int64_t>(value);
}

// One EVGui::DDBEngines record from an engine row.
void fillEngine(const MMGetDDBEngines_t& row, VLMessageBase& record);

// One EVGui::DDBDetails record from an engine row: the details report's
// fields, or, for the information page, all of them but 18, 53 and 55
// (whose status fields 45 and 56 the page sets itself).
enum class DetailsFor { Report, InformationPage };
void fillDetails(const MMGetDDBEngines_t& row, DetailsFor use, VLMessageBase& record);

// One EVGui::SubStore record from a partition row, into a fresh RECORD:
// the report's fields, or, for the information page, all of them but 40
// and 41.  The offline reason (36) is in LOCALE.  Returns 0, or the
// parser's code when a statistics text (the maximum values first) does not
// parse; RECORD is then incomplete and must not be sent.
enum class SubStoreFor { Report, InformationPage };
int fillSubStore(const MMGetSIDBStoreAndSubStoreInfo_t& row, SubStoreFor use, int locale, VLMessageBase& record);

}  // namespace mm::dedup
