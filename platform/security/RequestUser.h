// The request-user rule: which user a request acts for when its body names
// a user besides the one the host says it runs for.  A request may name 0
// (no user: the one under way) or the user under way itself; naming another
// user would let a request act, read or be audited as someone it is not,
// so it is refused.  Rights checks, per-user reads and audit records take
// the user from here.
//
// Thread-safety: a plain function.
#pragma once

// True with USER set to UNDERWAY when NAMED is 0 or UNDERWAY; otherwise
// false, USER unchanged, and one error line under TAG naming both users.
bool userOfRequest(unsigned long named, unsigned long underway, const char* tag, unsigned long& user);

// "The request names user [%lu], not the user [%lu] it runs for.": the text
// of a request refused by the rule (the named user, then the user under way).
inline constexpr unsigned long kMsgRequestNamesAnotherUser = 0x23000732;
