// RegCommandlineDiff: warnings of a registry save kept and logged.
#include "platform/registry/RegCommandlineDiff.h"

#include "platform/log/EvDebug.h"

void RegCommandlineDiff::warning(const std::string& text) {
  EvDebug("RegCommandlineDiff::warning").error("client [%lld]: %s", static_cast<long long>(entity_.getInt(1)),
                                               text.c_str());
  warnings_.texts(1)->push_back(text);
}
