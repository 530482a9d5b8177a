// How a native body answers with one XML document: the message serialized
// into the one column of its one row.
#pragma once

#include <string>

#include "platform/db/BodyRegistry.h"
#include "platform/db/DbResult.h"
#include "platform/msg/VLMessageBase.h"

namespace mm::bodies {

// Serializes MESSAGE as CALL's one row; 0, or an error code with
// CALL.error set when MESSAGE does not serialize.
inline int answerWithDocument(const VLMessageBase& message, mm::db::NativeCall& call) {
  std::string xml;
  if (message.serialize(xml) != 0) {
    call.error = "the " + message.className() + " of the answer does not serialize";
    return mm::db::kErrStatement;
  }
  call.rows.push_back({mm::db::SqlValue(std::move(xml))});
  return mm::db::kOk;
}

}  // namespace mm::bodies
