// UTF-8 / UTF-16 conversion by the reference tables: trailing-byte counts by
// lead byte, offsets subtracted after summing the bytes, and first-byte marks.
#include "gui_server/utilities/utilitiesUtf.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

namespace {

using UTF32 = unsigned int;

constexpr UTF32 kReplacementChar = 0xFFFD;
constexpr UTF32 kMaxBmp = 0xFFFF;
constexpr UTF32 kMaxUtf16 = 0x10FFFF;
constexpr UTF32 kSurHighStart = 0xD800;
constexpr UTF32 kSurHighEnd = 0xDBFF;
constexpr UTF32 kSurLowStart = 0xDC00;
constexpr UTF32 kSurLowEnd = 0xDFFF;
// A surrogate pair carries 20 bits, ten in each unit, of the code point less 0x10000.
constexpr int kHalfShift = 10;
constexpr UTF32 kHalfBase = 0x10000;
constexpr UTF32 kHalfMask = 0x3FF;

// Number of bytes that follow a lead byte (5 and 6-byte forms are illegal
// but still counted, as the reference does).
constexpr unsigned char kTrailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Magic values subtracted from a buffer value during decoding: they remove
// the lead-byte and continuation marks summed in with the payload bits.
constexpr UTF32 kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                       0x03C82080UL, 0xFA082080UL, 0x82082080UL};

// Marks OR-ed into the first byte of a sequence of 1 to 6 bytes.
constexpr unsigned char kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

}  // namespace

// LENGTH must come from the lead byte's entry in the trailing-byte table plus one, and that many
// bytes must be readable; a mismatch between lead byte and length is not detected here.
bool isLegalUTF8(const unsigned char* source, int length) {
  if (length < 1 || length > 4) return false;
  const unsigned char lead = source[0];
  // Continuation bytes are 80-BF; the second byte is narrowed further for
  // the lead bytes whose shortest or largest forms would be illegal.
  for (int i = length - 1; i >= 1; --i) {
    const unsigned char a = source[i];
    if (a < 0x80 || a > 0xBF) return false;
    if (i == 1) {
      // E0 followed by less than A0 would encode a value below 0x800, and F0 followed by less than
      // 90 one below 0x10000, both of which have shorter forms. F4 followed by more than 8F would
      // exceed 10FFFF. ED is not narrowed, so encoded surrogates pass and the converter decides on
      // them by its flags.
      switch (lead) {
        case 0xE0:
          if (a < 0xA0) return false;
          break;
        case 0xF0:
          if (a < 0x90) return false;
          break;
        case 0xF4:
          if (a > 0x8F) return false;
          break;
        default:
          break;
      }
    }
  }
  // 80 to BF are continuation bytes and cannot lead; C0 and C1 could only encode values below
  // 0x80, which take one byte.
  if (lead >= 0x80 && lead < 0xC2) return false;
  if (lead > 0xF4) return false;
  return true;
}

// Converts whole sequences until the source ends or one cannot be handled. On return both pointers
// are moved forward: the source stands at the first unconverted sequence and the target after the
// last unit written, so output made before an error remains.
ConversionResult ConvertUTF8toUTF16(const unsigned char** sourceStart,
                                    const unsigned char* sourceEnd,
                                    unsigned short** targetStart, unsigned short* targetEnd,
                                    ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const unsigned char* source = *sourceStart;
  unsigned short* target = *targetStart;
  while (source < sourceEnd) {
    const int extra = kTrailingBytesForUTF8[*source];
    // A sequence needs extra + 1 bytes: E2 82 at the end has extra 2 with 2 bytes left and is
    // exhausted. Testing this first keeps the legality check from reading past the end.
    if (extra >= sourceEnd - source) {
      result = sourceExhausted;
      break;
    }
    if (!isLegalUTF8(source, extra + 1)) {
      result = sourceIllegal;
      break;
    }
    // The marks are summed in with the payload and removed by one subtraction. E2 82 AC sums to
    // 0xE412C; less 0xE2080 this gives 0x20AC.
    UTF32 ch = 0;
    for (int i = 0; i <= extra; ++i) {
      ch <<= 6;
      ch += source[i];
    }
    ch -= kOffsetsFromUTF8[extra];

    if (target >= targetEnd) {
      result = targetExhausted;
      break;
    }
    if (ch <= kMaxBmp) {
      // Surrogate values are no characters of their own; strict mode refuses them, the other mode
      // copies them as single units.
      if (ch >= kSurHighStart && ch <= kSurLowEnd && flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      *target++ = static_cast<unsigned short>(ch);
    } else if (ch > kMaxUtf16) {
      if (flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      *target++ = static_cast<unsigned short>(kReplacementChar);
    } else {
      // Checked before either unit is written, so a pair is never split at the end of the target.
      if (targetEnd - target < 2) {
        result = targetExhausted;
        break;
      }
      // 0x1F600 less 0x10000 is 0xF600: the upper ten bits 0x3D give D83D, the lower ten 0x200
      // give DE00.
      ch -= kHalfBase;
      *target++ = static_cast<unsigned short>((ch >> kHalfShift) + kSurHighStart);
      *target++ = static_cast<unsigned short>((ch & kHalfMask) + kSurLowStart);
    }
    // Advancing only after the output is stored leaves the source at the start of the sequence on
    // every break above.
    source += extra + 1;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF8(const unsigned short** sourceStart,
                                    const unsigned short* sourceEnd, unsigned char** targetStart,
                                    unsigned char* targetEnd, ConversionFlags flags) {
  ConversionResult result = conversionOK;
  const unsigned short* source = *sourceStart;
  unsigned char* target = *targetStart;
  while (source < sourceEnd) {
    // Kept because one or two units may be consumed before a failure shows; each error path
    // returns to it.
    const unsigned short* const oldSource = source;
    UTF32 ch = *source++;
    if (ch >= kSurHighStart && ch <= kSurHighEnd) {
      // A high surrogate that is the last unit stays as it is.
      if (source < sourceEnd) {
        const UTF32 ch2 = *source;
        if (ch2 >= kSurLowStart && ch2 <= kSurLowEnd) {
          // D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
          ch = ((ch - kSurHighStart) << kHalfShift) + (ch2 - kSurLowStart) + kHalfBase;
          ++source;
        } else if (flags == strictConversion) {
          source = oldSource;
          result = sourceIllegal;
          break;
        }
      }
    } else if (flags == strictConversion && ch >= kSurLowStart && ch <= kSurLowEnd) {
      source = oldSource;
      result = sourceIllegal;
      break;
    }

    int bytes;
    if (ch < 0x80) {
      bytes = 1;
    } else if (ch < 0x800) {
      bytes = 2;
    } else if (ch < 0x10000) {
      bytes = 3;
    } else {
      bytes = 4;  // a combined pair is at most 10FFFF
    }
    if (targetEnd - target < bytes) {
      source = oldSource;
      result = targetExhausted;
      break;
    }
    // Filled from the last byte back, six bits at a time; the masks set bit 7 and clear bit 6.
    // 0x20AC gives AC, then 82, and the remaining 2 is combined with the mark E0 to E2.
    for (int i = bytes - 1; i >= 1; --i) {
      target[i] = static_cast<unsigned char>((ch | 0x80) & 0xBF);
      ch >>= 6;
    }
    target[0] = static_cast<unsigned char>(ch | kFirstByteMark[bytes]);
    target += bytes;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// OUT is assigned only after a complete strict conversion, so it keeps its value on failure.
int unicodeToUtf8(const std::wstring& in, std::string& out) {
  const std::size_t n = in.size();
  // Keeps 4 * n + 1 from overflowing. Four bytes per unit is ample: a single unit needs at most
  // three, a pair four.
  if (n > (std::numeric_limits<std::size_t>::max() - 1) / 4) return kUtfNoMemory;
  std::unique_ptr<unsigned short[]> units(new (std::nothrow) unsigned short[n + 1]);
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[4 * n + 1]);
  if (!units || !bytes) return kUtfNoMemory;
  for (std::size_t i = 0; i < n; ++i) {
    // Each wchar_t is taken as one UTF-16 unit, so a character above FFFF must arrive as a
    // surrogate pair; only the low 16 bits are kept.
    units[i] = static_cast<unsigned short>(static_cast<unsigned long>(in[i]) & 0xFFFF);
  }
  units[n] = 0;

  const unsigned short* src = units.get();
  unsigned char* dst = bytes.get();
  if (ConvertUTF16toUTF8(&src, units.get() + n, &dst, bytes.get() + 4 * n, strictConversion) !=
      conversionOK) {
    return kUtfConversionFailed;
  }
  *dst = 0;
  // Reads up to the first NUL, so text after an embedded NUL is not returned.
  out.assign(reinterpret_cast<const char*>(bytes.get()));
  return 0;
}

int utf8ToUnicode(const std::string& in, std::wstring& out) {
  const std::size_t n = in.size();
  // n + 1 would wrap to 0 here.
  if (n == std::numeric_limits<std::size_t>::max()) return kUtfNoMemory;
  // One unit per input byte is enough, as a four-byte sequence gives only two units.
  std::unique_ptr<unsigned short[]> units(new (std::nothrow) unsigned short[n + 1]);
  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[n + 1]);
  if (!units || !wide) return kUtfNoMemory;

  const auto* src = reinterpret_cast<const unsigned char*>(in.data());
  unsigned short* dst = units.get();
  if (ConvertUTF8toUTF16(&src, src + n, &dst, units.get() + n, strictConversion) !=
      conversionOK) {
    return kUtfConversionFailed;
  }
  *dst = 0;
  std::size_t count = 0;
  // Stops at the first zero unit, which is the terminator or an embedded NUL. Surrogate pairs stay
  // two wchar_t, the form unicodeToUtf8 expects.
  for (const unsigned short* u = units.get(); *u != 0; ++u) wide[count++] = static_cast<wchar_t>(*u);
  out.assign(wide.get(), count);
  return 0;
}
