// Replaces secret values in outgoing texts.
#include "platform/effects/SecretMask.h"

#include <algorithm>

#include "platform/effects/InputRules.h"

namespace mm::effects {

std::string maskSecrets(std::string_view text, const std::vector<std::string>& secrets) {
  // A secret may also appear in the printable form that refusal reasons use.
  std::vector<std::string> forms;
  for (const std::string& s : secrets) {
    if (s.empty()) continue;
    forms.push_back(s);
    std::string shown = printable(s);
    if (shown != s) forms.push_back(std::move(shown));
  }
  std::vector<const std::string*> order;
  // Pointers into forms are taken only once it is complete, since a push_back could move its
  // strings.
  for (const std::string& s : forms) order.push_back(&s);
  // With the secrets "abc" and "abcdef", the other order would turn "abcdef" into "********def"
  // and show its tail.
  std::sort(order.begin(), order.end(),
            [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
  std::string out(text);
  for (const std::string* s : order) {
    std::string::size_type at = 0;
    while ((at = out.find(*s, at)) != std::string::npos) {
      out.replace(at, s->size(), kMaskedSecret);
      // Steps past the mask just written, so that a secret such as "*" cannot match inside it
      // again and loop forever.
      at += std::char_traits<char>::length(kMaskedSecret);
    }
  }
  return out;
}

bool holdsSecret(std::string_view text, const std::vector<std::string>& secrets) {
  for (const std::string& s : secrets) {
    if (!s.empty() && text.find(s) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace mm::effects
