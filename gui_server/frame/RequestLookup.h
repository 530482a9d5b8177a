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
// Otherwise the result is FILL's.  A request that reads its id words
// itself refuses them the same way with idWordOrRefuse.
//
// Thread-safety: belongs to the thread serving the request.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"

namespace mm::request {

// Refuses the request for parameter word N of INFO, which does not fit an
// id: one error line and the plain failure reply (kMsgIdDoesNotFit) through
// RESPONDER.  Returns false.
inline bool refuseIdWord(Responder& responder, const MessageInfo& info, size_t n) {
  const unsigned long value = info.parameterWord(n);
  responder.failLogged("Word %zu [%lu] of the request does not fit an id", n, value);
  responder.answerPlain(false, responder.text(kMsgIdDoesNotFit, value));
  return false;
}

// Parameter word N of INFO as an id; nothing after refuseIdWord when it
// does not fit.
inline std::optional<int> idWordOrRefuse(Responder& responder, const MessageInfo& info, size_t n) {
  const std::optional<int> id = idWord(info, n);
  if (!id) refuseIdWord(responder, info, n);
  return id;
}

template <class Fill>
bool answerLookup(EvMediaMgr& mgr, MessageInfo* info, const char* tag, unsigned long replyType,
                  std::initializer_list<size_t> idWords, Fill fill) {
  for (size_t word : idWords) {
    if (!idWord(*info, word)) {
      Responder responder(mgr, tag);
      return refuseIdWord(responder, *info, word);
    }
  }
  mgr.begin(replyType, info->header.sequenceNumber, &info->connection, true);
  const bool result = fill();
  mgr.end(0);
  return result;
}

}  // namespace mm::request
