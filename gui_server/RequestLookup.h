// The frame of a binary lookup reply: the parameter words that name ids are
// checked first, then the reply is begun, filled and ended.
//
//   return mm::request::answerLookup(*this, info, kTag, 1045, {2}, [&] {
//     return lookupMediaProperties(info->parameterWord(2));
//   });
//
// A word of IDWORDS that does not fit a 32-bit id (idWord) refuses the
// request before anything is read: one error line under TAG and the plain
// failure reply with the text of kMsgIdDoesNotFit; the result is false.
// Otherwise the result is FILL's.
//
// Thread-safety: belongs to the thread serving the request.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/RequestIds.h"
#include "gui_server/RequestResponder.h"

namespace mm::request {

template <class Fill>
bool answerLookup(EvMediaMgr& mgr, MessageInfo* info, const char* tag, unsigned long replyType,
                  std::initializer_list<size_t> idWords, Fill fill) {
  for (size_t word : idWords) {
    if (!idWord(*info, word)) {
      Responder responder(mgr, tag);
      const unsigned long value = info->parameterWord(word);
      responder.failLogged("Word %zu [%lu] of the request does not fit an id", word, value);
      responder.answerPlain(false, responder.text(kMsgIdDoesNotFit, value));
      return false;
    }
  }
  mgr.begin(replyType, info->header.sequenceNumber, &info->connection, true);
  const bool result = fill();
  mgr.end(0);
  return result;
}

}  // namespace mm::request
