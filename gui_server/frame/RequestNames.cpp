// The rule for names a request gives to be stored (see the header).
#include "gui_server/frame/RequestNames.h"

#include "gui_server/frame/RequestTexts.h"

namespace mm::request {

std::optional<size_t> controlCharacterAt(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7f) return i;
    // U+0080 to U+009F: 0xC2 followed by 0x80 to 0x9F.
    if (byte == 0xc2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return i;
    }
  }
  return std::nullopt;
}

std::optional<std::string> nameRefusal(std::string_view name, unsigned long locale) {
  const std::optional<size_t> at = controlCharacterAt(name);
  if (!at) return std::nullopt;
  auto code = static_cast<unsigned long>(static_cast<unsigned char>(name[*at]));
  if (code == 0xc2) code = static_cast<unsigned char>(name[*at + 1]);
  return locText(kMsgNameHoldsControl, locale, code, static_cast<unsigned long>(*at));
}

}  // namespace mm::request
