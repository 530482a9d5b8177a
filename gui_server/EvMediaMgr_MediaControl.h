// What the files of the media control request share (this header is theirs
// alone): the request state and the request object whose members the walk,
// the steps before each operation and the operations are.
//
//   EvMediaMgr_MediaControl.cpp         registration, walk, elements, the steps
//                                       before each operation, codes, closing step
//   EvMediaMgr_MediaControl_status.cpp  status and attribute operations (pin)
//
// Every value starts at zero, empty or false; an element's value is replaced
// by each occurrence unless its type accumulates.  A value whose element did
// not come reads as zero.
//
// Ownership: a Request lives on the handler's stack for one call.
// Thread-safety: belongs to the host thread serving the request.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/LibraryAccessScope.h"
#include "gui_server/RequestElements.h"
#include "gui_server/RequestResponder.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"

namespace mm::mediacontrol {

inline constexpr char kTag[] = "EvMediaMgr::onMsgMediaControl";

// Element types that more than one file names.
enum Element : unsigned int {
  kBarcode = 2251,
  kOperation = 4001,
  kMediaId = 4114,
  kDisplayAttributes = 8274,
  kPinTime = 9202,
};

// How a step ends: the walk goes on, the walk is over (the closing step
// answers), or the request was answered and is over.
enum class Step { Next, EndWalk, Answered };

// The request state: what the elements carried and what the steps before
// each operation made of it.
struct RequestState {
  unsigned int operationCode = 0;
  int domainId = 0;
  int libraryId = 0;
  bool libraryGiven = false;
  // Media ids and slot ids share one count: a slot element stores its slot
  // at the position of the count, a media id element its medium.
  std::vector<long long> media;
  std::vector<int> slots;
  long long lastMedium = 0;
  std::vector<std::string> barcodes;
  std::string barcodeList;  // ", "-joined
  bool barcodesGiven = false;
  std::string slotNames;    // ", "-joined
  std::string description;  // appended, no separator
  std::map<int, std::set<std::string>> prefetch;  // library id: barcodes (ordered, unique libraries)
  // Elements kept as received for the operations that read them.
  std::map<unsigned int, std::string> values;
  // Creations the container and location elements ask for before the next
  // operation.
  bool createContainer = false;
  bool createDestination = false;
  bool createSecondLocation = false;
  bool walkFailed = false;
  std::string failureText;

  // The 32-bit word INDEX of the kept element TYPE; 0 when it did not come.
  int word(unsigned int type, size_t index = 0) const;
};

class Request {
 public:
  Request(EvMediaMgr& mgr, MessageInfo* info);
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Walks the request and answers it; the handler's result.
  int run();

  // Operations (EvMediaMgr_MediaControl_status.cpp).
  Step pinMedia();

 private:
  Step element(unsigned int type, const mm::request::ElementView& e);
  Step operationElement();
  Step scheduleItem(const mm::request::ElementView& e);
  Step destinationLocation(const mm::request::ElementView& e);
  // The steps before every operation: the library of the last medium, the
  // barcode list, the administer right, the creations asked for.
  Step beforeOperation();
  int closeWalk();

  // The operation reply of the current code with STATUS and TEXT; the
  // request is over.
  Step answer(unsigned long status, const std::string& text);
  Step notAvailable(const char* name);
  Step failWalk(const std::string& text);
  // The check at the point of a change of medium MEDIAID: Next, or the
  // refusal answered.
  Step admitMedium(long long mediaId);
  // The barcode of MEDIAID (empty when it cannot be read).
  std::string barcodeOf(long long mediaId);
  // Rebuilds the barcode list from the media list's barcodes.
  void rebuildBarcodeList();

  const mm::request::Identity& who() const { return responder_.identity(); }
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return responder_.text(id, args...);
  }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  RequestState state_;
  LibraryAccessScope scope_;
  MMDebug mmDebug_;
  MMMediaDB mediaDB_{mmDebug_};
  int result_ = 0;
};

}  // namespace mm::mediacontrol
