// Readable text of decoded replies (see the header).
#include "host/ReplyPrinter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/msg/MessageNames.h"

namespace mm::host {
namespace {

// BYTES without its trailing NULs, when what is left is text: no control
// bytes besides tab, no NUL inside, and not only zero bytes (one NUL alone
// is the empty text).  Bytes from 0x80 up pass (UTF-8 or a
// code page), so no text is refused for its letters.
bool asText(const std::string& bytes, std::string* text) {
  size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\0') --end;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  if (end == 0 && bytes.size() > 1) return false;  // a run of zero bytes is no text
  *text = bytes.substr(0, end);
  return true;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string hex(const std::string& bytes) {
  std::string out = "hex ";
  char pair[3];
  for (unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    out += pair;
  }
  return out;
}

int32_t int32At(const std::string& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

}  // namespace

std::string describeElementData(const std::string& bytes) {
  if (bytes.empty()) return "empty";
  if (bytes.size() == 4) return "i32 " + std::to_string(int32At(bytes, 0));
  if (bytes.size() == 8) {
    int64_t v;
    std::memcpy(&v, bytes.data(), 8);
    return "i64 " + std::to_string(v);
  }
  std::string text;
  if (asText(bytes, &text)) return "text " + quoted(text);
  if (bytes.size() > 4 && asText(bytes.substr(4), &text))
    return "i32 " + std::to_string(int32At(bytes, 0)) + ", text " + quoted(text);
  return hex(bytes);
}

void printReplies(const std::vector<mm::net::DecodedReply>& replies, std::ostream& out) {
  if (replies.empty()) {
    out << "no reply was sent\n";
    return;
  }
  for (size_t i = 0; i < replies.size(); ++i) {
    const mm::net::DecodedReply& r = replies[i];
    out << "reply " << (i + 1) << " of " << replies.size() << ": type " << r.replyType << ", sequence "
        << r.sequenceNumber << ", " << r.elements.size() << " element" << (r.elements.size() == 1 ? "" : "s")
        << "\n";
    for (const mm::net::DecodedElement& e : r.elements) {
      const std::string name = getMessageName(static_cast<int>(e.type));
      out << "  " << e.type;
      if (name != std::to_string(static_cast<int>(e.type))) out << " " << name;
      out << " [" << e.bytes.size() << " bytes] " << describeElementData(e.bytes) << "\n";
    }
  }
}

}  // namespace mm::host
