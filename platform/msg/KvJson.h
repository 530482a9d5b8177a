// KvJson: JSON text of a JSON value.  An object's members are written in
// name order (the value type keeps them sorted), without spaces, texts
// escaped as JSON requires.
//
// Thread-safety: plain functions.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

class KvJson {
 public:
  // TEXT becomes the JSON text of VALUE.  0 on success; -1 when a text of
  // VALUE is no valid UTF-8 (TEXT is then left as it was).
  static int Serialize(const nlohmann::json& value, std::string& text);
};
