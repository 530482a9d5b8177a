// KvJson: JSON text through nlohmann json, which refuses (throws on) texts
// that are no valid UTF-8; that refusal is the -1 result here.
#include "platform/msg/KvJson.h"

#include <nlohmann/json.hpp>

int KvJson::Serialize(const nlohmann::json& value, std::string& text) {
  try {
    text = value.dump();
    return 0;
  } catch (const nlohmann::json::exception&) {
    return -1;
  }
}
