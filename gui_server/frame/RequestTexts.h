// The text of a catalogue message for a request, as a string: the message
// ID in LOCALE (a request's is Identity::locale; 0 for log lines), its
// placeholders filled from ARGS (numbers and texts), whole and uncut.
//
//   log.error("%s", locText(kMsgNotAvailable, 0, code, name).c_str());
//   responder.answerOperation(code, 0, locText(kMsgNotAvailable, who.locale, code, name));
//
// Thread-safety: reentrant.
#pragma once

#include <string>

#include "platform/log/EvGetLocText.h"

namespace mm::request {

template <class... A>
std::string locText(unsigned long id, unsigned long locale, const A&... args) {
  return mm::log::locText(id, locale, mm::log::EventArguments{mm::log::toArgument(args)...});
}

}  // namespace mm::request
