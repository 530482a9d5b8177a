// CZuError: the text of an error, with its system error and location.
#include "platform/net/CZuError.h"

#include <cstring>

std::string CZuError::AsString() const {
  if (!details_) return IsError() ? "error " + std::to_string(code_) : std::string();
  std::string s = details_->text;
  if (details_->errorNumber) {
    char buf[256];
    const char* why = strerror_r(details_->errorNumber, buf, sizeof buf);
    s += " (errno " + std::to_string(details_->errorNumber) + ": " + why + ")";
  }
  if (!details_->function.empty())
    s += " [" + details_->function + " " + details_->file + ":" + std::to_string(details_->line) + "]";
  return s;
}
