// The JSON text of a value that the platform stores (audit records, events,
// alerts, recorded outside calls, task and schedule arguments): texts from
// requests may hold any bytes, so a text that is no valid UTF-8 never makes
// the record throw; each byte that does not decode is written as U+FFFD.
//
// Thread-safety: a plain function.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace mm::text {

// VALUE as compact JSON (no spaces), invalid UTF-8 replaced; never throws
// on a text's bytes.
std::string jsonText(const nlohmann::json& value);

}  // namespace mm::text
