// The JSON text of stored values (JsonText.h).
#include "platform/text/JsonText.h"

#include <nlohmann/json.hpp>

namespace mm::text {

std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mm::text
