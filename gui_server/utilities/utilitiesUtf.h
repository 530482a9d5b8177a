// Exported conversions between UTF-8, UTF-16 (16-bit units held in unsigned
// short) and wide texts, after the Unicode consortium's reference routines,
// with three deliberate differences kept for the components that link
// against them:
//  - isLegalUTF8 has no rule for the lead byte 0xED, so UTF-8 forms of the
//    surrogates D800-DFFF pass it;
//  - ConvertUTF8toUTF16 in lenient mode writes a decoded surrogate value as
//    it is (strict mode refuses it as illegal input);
//  - ConvertUTF16toUTF8 converts a high surrogate that is the last unit of
//    the input on its own, as three bytes, instead of stopping.
//
// Thread-safety: stateless; every function may be called from any thread.
#pragma once

#include <string>

enum ConversionResult {
  conversionOK = 0,     // every unit converted
  sourceExhausted = 1,  // the input ended inside a character
  targetExhausted = 2,  // the output area is full
  sourceIllegal = 3,    // the input holds an illegal sequence
};

enum ConversionFlags {
  strictConversion = 0,
  lenientConversion = 1,
};

// Codes of unicodeToUtf8 and utf8ToUnicode.
inline constexpr int kUtfNoMemory = -11111;
inline constexpr int kUtfConversionFailed = -33333;

// True when the LENGTH bytes at SOURCE form one legal UTF-8 sequence (1 to 4
// bytes).
// REQUIRES: SOURCE holds LENGTH bytes.
bool isLegalUTF8(const unsigned char* source, int length);

// Convert as far as they can, advance *SOURCESTART and *TARGETSTART past
// what was read and written, and return the result.  On target exhaustion
// the character that did not fit is left unread.
// REQUIRES: the ranges [*sourceStart, sourceEnd) and [*targetStart,
// targetEnd) are valid.
ConversionResult ConvertUTF8toUTF16(const unsigned char** sourceStart,
                                    const unsigned char* sourceEnd,
                                    unsigned short** targetStart, unsigned short* targetEnd,
                                    ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const unsigned short** sourceStart,
                                    const unsigned short* sourceEnd, unsigned char** targetStart,
                                    unsigned char* targetEnd, ConversionFlags flags);

// Wide text to UTF-8, strictly: each wide character contributes its low 16
// bits as one UTF-16 unit (pairs of surrogates combine; a character above
// FFFF keeps only its low 16 bits).  The output ends at the first NUL.
// Returns 0, kUtfNoMemory or kUtfConversionFailed; OUT is set only on 0.
int unicodeToUtf8(const std::wstring& in, std::string& out);

// UTF-8 to wide text, strictly: one wide character per UTF-16 unit (a
// surrogate pair stays two wide characters), up to the first NUL.  Returns 0,
// kUtfNoMemory or kUtfConversionFailed; OUT is set only on 0.
int utf8ToUnicode(const std::string& in, std::wstring& out);
