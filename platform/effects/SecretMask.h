// Masking of secrets (passwords and the like) in every text that leaves a
// call: recorded rows, log lines and returned output.
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mm::effects {

// What a masked secret is shown as.
inline constexpr const char* kMaskedSecret = "********";

// TEXT with every occurrence of every non-empty secret replaced by
// kMaskedSecret (longer secrets first, so that one secret inside another is
// masked whole).
std::string maskSecrets(std::string_view text, const std::vector<std::string>& secrets);

// True when TEXT holds any non-empty secret.
bool holdsSecret(std::string_view text, const std::vector<std::string>& secrets);

}  // namespace mm::effects
