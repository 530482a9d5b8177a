// One C++ type per declared message class, named as its namespace and class
// (`KVGui::GenericResp`, `KvEntities::LibraryEntity`), each a VLMessageBase
// built with its namespace id and class value.  They add no state, so a copy
// into a VLMessageBase or a MessageList loses nothing.
//
// Each type also names its numbers: `kClassValue`, `kTypeCode`, and the
// namespace's `kNamespaceId`.  Thread-safety and ownership: as VLMessageBase.
#pragma once

#include <cstdint>

#include "platform/msg/VLMessageBase.h"

#define MSG_NAMESPACE(ns, id) \
  namespace ns {              \
  inline constexpr int kNamespaceId = id;
#define MSG_NAMESPACE_END() }
#define MSG_CLASS(cname, value, code)                               \
  class cname : public VLMessageBase {                              \
   public:                                                          \
    static constexpr int kClassValue = value;                       \
    static constexpr uint32_t kTypeCode = code;                     \
    cname() : VLMessageBase(kNamespaceId, kClassValue) {}          \
  };
#define MSG_FIELD(num, pos, type, fname)
#define MSG_OBJECT(num, pos, ns, cls, fname)
#define MSG_LIST(num, pos, ns, cls, fname)
#define MSG_END()
#include "platform/msg/classes/KVGui.def"
#include "platform/msg/classes/MediaManager.def"
#include "platform/msg/classes/TMMsg.def"
#include "platform/msg/classes/EVGui.def"
#include "platform/msg/classes/KvEntities.def"
#include "platform/msg/classes/KvUsers.def"
#include "platform/msg/classes/App.def"
#include "platform/msg/classes/Indexing.def"
#include "platform/msg/classes/Api.def"
#undef MSG_NAMESPACE
#undef MSG_NAMESPACE_END
#undef MSG_CLASS
#undef MSG_FIELD
#undef MSG_OBJECT
#undef MSG_LIST
#undef MSG_END
