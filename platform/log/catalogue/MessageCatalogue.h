// The two exported message catalogues (media manager error codes and media
// manager strings) and the look-up the platform's text service uses on them.
//
// Each catalogue is three tables of equal size: a key list naming every
// entry, the English texts, and a localized list that stays all zero.  Entry
// n of a key list or English list sits at position n and has the number n;
// positions 0 and N + 1 hold {0, null}.  The tables are generated at build
// time from errors.tsv and strings.tsv beside this header.
//
// Thread-safety: the key lists and English lists are constant; the look-up
// functions only read them and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// One catalogue entry: its number within the catalogue and its text (key name
// or message text); {0, null} in the two boundary entries.
struct MmCatalogueEntry {
  unsigned long long number;
  const char* text;
};

extern const MmCatalogueEntry MmEvErrors_KeyList[3128];
extern const MmCatalogueEntry MmEvErrorsEnglish_MsgList[3128];
extern MmCatalogueEntry MmEvErrors_MsgList[3128];
extern const MmCatalogueEntry MmStrings_KeyList[1129];
extern const MmCatalogueEntry MmStringsEnglish_MsgList[1129];
extern MmCatalogueEntry MmStrings_MsgList[1129];

}  // extern "C"

namespace mm::text {

// Highest entry number of each catalogue.
inline constexpr unsigned kErrorCatalogueLast = 3126;
inline constexpr unsigned kStringCatalogueLast = 1127;

// Message ids of the string catalogue: top byte 0x40, entry number in the
// low 24 bits.
inline constexpr std::uint32_t kStringMessageIdBase = 0x40000000u;

// English text of media manager error code CODE; null when the catalogue has
// no entry CODE.
const char* errorCatalogueText(long long code);

// English text of string catalogue entry N; null when there is none.
const char* stringCatalogueText(long long n);

// English text of message id ID when it names a string catalogue entry
// (0x40xxxxxx); null for any other id.
const char* catalogueText(unsigned long id);

}  // namespace mm::text
