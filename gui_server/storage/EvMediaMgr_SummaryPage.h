// The once-only start of the message framework by each of the two summary
// operations of EvMediaMgr_SummaryPage.cpp, each with its own done flag
// (isVLMsgbaseInit, isVLMsgbaseInit_XML).
//
// Thread-safety: every member may be called from any thread; the test and
// set of the flag is one step under the object's lock, so two first calls
// at once start the framework once.  Not copyable.
#pragma once

#include <mutex>

namespace mm::summary {

class FrameworkStart {
 public:
  using StartFunction = int (*)();

  FrameworkStart() = default;
  FrameworkStart(const FrameworkStart&) = delete;
  FrameworkStart& operator=(const FrameworkStart&) = delete;

  // True once START (VLMessageBase::Initialize, built around a
  // KVGui::GenericResp) has returned 0 through this object.  While it has
  // not, runs it: a non-zero result writes the debug line "VLMessageBase
  // init failed" under TAG and gives false, and the next call tries again.
  bool ensure(const char* tag, StartFunction start = nullptr);
  // Test hook: forget that the framework was started.
  void resetForTest();

 private:
  std::mutex mutex_;
  bool done_ = false;
};

// The done flags of GetMMSummaryPage and GetMMSummaryPageXML.
FrameworkStart& isVLMsgbaseInit();
FrameworkStart& isVLMsgbaseInit_XML();

}  // namespace mm::summary
