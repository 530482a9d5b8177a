// The request-user rule (see the header).
#include "platform/security/RequestUser.h"

#include "platform/log/EvDebug.h"

// Lets the user under way act when the request names nobody or that same user: with user 5 under
// way, 0 and 5 both give 5, and 7 is refused.
bool userOfRequest(unsigned long named, unsigned long underway, const char* tag, unsigned long& user) {
  if (named != 0 && named != underway) {
    EvDebug().Error(tag, "the request names user [%lu] but runs for user [%lu]: refused", named, underway);
    return false;
  }
  user = underway;
  return true;
}
