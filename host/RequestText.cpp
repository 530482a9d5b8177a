// Writing binary requests from their readable form (see the header).
#include "host/RequestText.h"

#include <cstdint>

#include "host/NumberText.h"
#include "platform/net/ElementRequestWriter.h"

namespace mm::host {
namespace {

// Gives 0 to 15, or -1 for any other character, which hexBytes turns into a ParseError. The
// letters count on from 10: 'b' gives 'b' - 'a' + 10 = 11.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string hexBytes(const std::string& hex, const std::string& what) {
  // Checked before the loop, which reads digits in pairs: with an odd count hex[i + 1] would run
  // past the last digit. Empty input passes and gives no bytes.
  if (hex.size() % 2 != 0) throw ParseError(what + ": an odd number of hexadecimal digits");
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) throw ParseError(what + ": \"" + hex + "\" is not hexadecimal");
    // The first digit of a pair is the high half: "1f" gives 1 * 16 + 15 = 31.
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

// Adds the element of ITEM (TYPE=KIND:VALUE); false when it does not fit.
bool addItem(ElementRequestWriter& writer, const std::string& item, const std::string& what) {
  // Only the first '=' splits, so a text may hold more of them: 8221=s:a=b has the value a=b.
  const size_t eq = item.find('=');
  if (eq == std::string::npos) throw ParseError(what + ": \"" + item + "\" is not TYPE=KIND:VALUE");
  const uint32_t type = static_cast<uint32_t>(parseUnsigned(item.substr(0, eq), 0xFFFFFFFFULL, what + " type"));
  const std::string rest = item.substr(eq + 1);
  // Likewise only the first ':' after the '=' ends the kind.
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) throw ParseError(what + ": \"" + item + "\" has no KIND:VALUE after '='");
  const std::string kind = rest.substr(0, colon);
  const std::string value = rest.substr(colon + 1);

  // The cast keeps the bit pattern, so i:4294967295 is written as -1.
  if (kind == "i") return writer.addInt32(type, static_cast<int32_t>(parseBits32(value, what)));
  if (kind == "l") return writer.addInt64(type, static_cast<int64_t>(parseBits64(value, what)));
  if (kind == "s") return writer.addText(type, value, true);
  if (kind == "t") return writer.addText(type, value, false);
  if (kind == "x") {
    const std::string bytes = hexBytes(value, what);
    return writer.add(type, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  if (kind == "is") {
    // This kind splits once more, again at the first ':': 7:a:b gives the id 7 and the text a:b.
    const size_t sep = value.find(':');
    if (sep == std::string::npos) throw ParseError(what + ": \"" + item + "\" is not TYPE=is:N:TEXT");
    const int32_t id = static_cast<int32_t>(parseBits32(value.substr(0, sep), what));
    return writer.addIdText(type, id, value.substr(sep + 1));
  }
  throw ParseError(what + ": unknown kind \"" + kind + "\" (i, l, s, t, is or x)");
}

}  // namespace

void writeElementRequest(MessageInfo& info, long long sequenceNumber, unsigned int messageType,
                         const std::vector<std::string>& items) {
  ElementRequestWriter writer(info, sequenceNumber, messageType);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string what = "element " + std::to_string(i + 1);
    // False means only that the element has no room; a malformed item has already thrown inside
    // addItem. The message quotes at most 64 characters of the item.
    if (!addItem(writer, items[i], what))
      throw ParseError(what + ": \"" + items[i].substr(0, 64) + "\" does not fit the request body");
  }
}

void writeLookupRequest(MessageInfo& info, long long sequenceNumber, const std::vector<std::string>& words) {
  info.clearRequest();
  info.header.sequenceNumber = sequenceNumber;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string what = "parameter word " + std::to_string(i + 1);
    // Parameter words count from 1, so words[0] goes to word 1.
    if (!info.setParameterWord(i + 1, parseBits32(words[i], what)))
      throw ParseError(what + " does not fit the request body");
  }
}

}  // namespace mm::host
