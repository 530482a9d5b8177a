// The frame the XML views and edits share: start the message framework,
// read the request, gather a failure as the generic response (-1 and a text
// in the request's locale), and serialize once at the end the reply or,
// after any failure, the generic response alone.
//
//   mm::request::XmlViewFrame frame(*this, responder);
//   if (frame.open(request, text, "Error [%d] return from EVGui::XReq::unserialize.")) {
//     ... frame.fail(kMsgDatabaseRead) on a failed read ...
//   }
//   frame.answer(reply, text, "Error [%d] return from EVGui::XResp::serialize.");
//
// An edit, whose answer is the generic response itself (0 once it is done),
// ends with frame.answerStatus(text) instead.
//
// Ownership: lives on the handler's stack beside RESPONDER, which it logs
// and answers through.  Thread-safety: belongs to the request's thread.
#pragma once

#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/msg/MessageClasses.h"

namespace mm::request {

class XmlViewFrame {
 public:
  // FAILURECODE: the error code a failure sets (-1, or the code a view's
  // contract names).
  XmlViewFrame(EvMediaMgr& mgr, Responder& responder, long long failureCode = -1)
      : mgr_(mgr), responder_(responder), failureCode_(failureCode), failure_(ownFailure_) {
    failure_.setInt(1, 0);
  }
  // The same with FAILURE, a generic response of the request's own
  // namespace (EVGui::GenericResp, say), as the failure form; FAILURE must
  // outlive the frame.
  XmlViewFrame(EvMediaMgr& mgr, Responder& responder, VLMessageBase& failure)
      : mgr_(mgr), responder_(responder), failureCode_(-1), failure_(failure) {
    failure_.setInt(1, 0);
  }
  XmlViewFrame(const XmlViewFrame&) = delete;
  XmlViewFrame& operator=(const XmlViewFrame&) = delete;

  // Starts the message framework and reads REQUEST from TEXT.  False, the
  // failure logged and gathered (0x23000451, or 0x23000452 with the line
  // UNREADABLE of the unserializer's code, no line when UNREADABLE is
  // null), when either fails.
  bool open(VLMessageBase& request, const std::string& text, const char* unreadable);

  // Gathers the failure of message ID (with ARGS) in the request's locale;
  // a later failure replaces an earlier one.
  template <class... A>
  void fail(unsigned long id, const A&... args) {
    failure_.setInt(1, failureCode_);
    failure_.setText(2, mgr_.MyLocalText(responder_.text(id, args...)));
  }
  // The same with the error CODE in place of the frame's (a data-access code
  // that the view passes on).  REQUIRES: CODE is not 0.
  template <class... A>
  void failWithCode(long long code, unsigned long id, const A&... args) {
    failure_.setInt(1, code);
    failure_.setText(2, mgr_.MyLocalText(responder_.text(id, args...)));
  }
  // Gathers the failure of TEXT, already in the request's locale.
  void failText(const std::string& text) {
    failure_.setInt(1, failureCode_);
    failure_.setText(2, mgr_.MyLocalText(text));
  }
  // Gathers a failure that the answer tells by its code alone.
  void failWithoutText() {
    failure_.setInt(1, failureCode_);
    failure_.clearField(2);
  }
  bool failed() const { return failure_.getInt(1) != 0; }

  // TEXT becomes the generic response after a failure, else REPLY; a text
  // that does not serialize is logged (UNSERIALIZABLE for the reply) and
  // left empty.
  void answer(const VLMessageBase& reply, std::string& text, const char* unserializable);
  // TEXT becomes the generic response: code 0 when nothing failed.
  void answerStatus(std::string& text);

 private:
  EvMediaMgr& mgr_;
  Responder& responder_;
  long long failureCode_;
  KVGui::GenericResp ownFailure_;
  VLMessageBase& failure_;
};

}  // namespace mm::request
