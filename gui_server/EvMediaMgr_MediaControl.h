// What the files of the media control request share (this header is theirs
// alone): the request state and the request object whose members the walk,
// the steps before each operation and the operations are.
//
//   EvMediaMgr_MediaControl.cpp         registration, walk, elements, the steps
//                                       before each operation, codes, closing step
//   EvMediaMgr_MediaControl_status.cpp  status and attribute operations (pin)
//   EvMediaMgr_MediaControl_tasks.cpp   identification, inventory and erase
//                                       tasks of a library (35, 74, 100, 101)
//   EvMediaMgr_MediaControl_mounts.cpp  mount and search, mount a volume (76, 114)
//   EvMediaMgr_MediaControl_movement.cpp  export and recall through media
//                                       movement (122, 142)
//   EvMediaMgr_MediaControl_refreshing.cpp  pick and unpick for refreshing
//                                       (163, 164)
//   EvMediaMgr_MediaControl_prefetch.cpp  prefetch on virtual tape libraries
//                                       (169) and EvMediaMgr::Prefetch
//
// Every value starts at zero, empty or false; an element's value is replaced
// by each occurrence unless its type accumulates.  A value whose element did
// not come reads as zero.
//
// Ownership: a Request lives on the handler's stack for one call.
// Thread-safety: belongs to the host thread serving the request.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gui_server/EvMediaMgr.h"
#include "gui_server/LibraryAccessScope.h"
#include "gui_server/RequestElements.h"
#include "gui_server/RequestResponder.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"

class KVMMbase;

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
  std::vector<int> slotIds;  // the slot ids alone, in request order
  bool slotsGiven = false;
  long long lastMedium = 0;
  std::vector<std::string> barcodes;
  std::string barcodeList;  // ", "-joined
  bool barcodesGiven = false;
  std::string slotNames;    // ", "-joined
  std::string description;  // appended, no separator
  std::map<int, std::vector<std::string>> prefetch;  // library id (ascending, unique): its barcodes in order
  // Elements kept as received for the operations that read them.
  std::map<unsigned int, std::string> values;
  // Creations the container and location elements ask for before the next
  // operation.
  bool createContainer = false;
  bool createDestination = false;
  bool createSecondLocation = false;
  // What the container and location elements name.
  int containerId = 0;
  std::string containerPattern;
  int destinationLocationId = 0;
  int recallLocationId = 0;
  int secondLocationId = 0;
  // An operation submitted its work as a task (or scheduled it).
  bool taskSubmitted = false;
  bool walkFailed = false;
  std::string failureText;

  // The 32-bit word INDEX of the kept element TYPE; 0 when it did not come.
  int word(unsigned int type, size_t index = 0) const;
  // The text of the kept element TYPE from byte OFFSET to its NUL; empty
  // when it did not come.
  std::string textAt(unsigned int type, size_t offset = 0) const;
  bool given(unsigned int type) const { return values.count(type) != 0; }
};

class Request {
 public:
  // JOBHANDLE is the host's, handed on unchanged to the job services.
  Request(EvMediaMgr& mgr, MessageInfo* info, long long jobHandle);
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Walks the request and answers it; the handler's result.
  int run();

  // Operations (EvMediaMgr_MediaControl_status.cpp).
  Step pinMedia();
  // Operations (EvMediaMgr_MediaControl_tasks.cpp).
  Step identifyNewMedia();
  Step inventoryTask();
  Step eraseTask();
  // Operations (EvMediaMgr_MediaControl_mounts.cpp).
  Step mountAndSearch();
  Step mountVolume();
  // Operations (EvMediaMgr_MediaControl_movement.cpp).
  Step movementTask();
  // Operations (EvMediaMgr_MediaControl_refreshing.cpp).
  Step pickForRefreshing();
  // Operations (EvMediaMgr_MediaControl_prefetch.cpp).
  Step prefetchMedia();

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
  // The check at the point of a change of the entity KIND/ID: Next, or the
  // refusal answered.
  Step admit(LibraryAccessScope::Target kind, long id);
  // Next when no transaction is open on this thread; otherwise the
  // operation, which calls the library or another service (WHAT), is
  // answered as refused before its call: a rollback could not undo it.
  Step callsOutside(const char* what);
  // A failed call of OBJECT: its failure text answered, the request over.
  Step failPlatform(const KVMMbase& object);
  // A task that could not be added: logged, the walk stopped with the
  // failure pending.
  Step taskNotAdded();
  // Submits the inventory task of kind KIND of the request's library and
  // its last slot, and has it run: Next, or the walk stopped with the
  // failure pending.
  Step inventory(int kind);
  // The job service is told to run task TASKID now; the task counts as
  // submitted.
  void runTask(long long taskId);
  // The alias name of the request's library ("Unknown Library Id [N]").
  std::string libraryName() const;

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
  long long jobHandle_;
  int result_ = 0;
};

}  // namespace mm::mediacontrol
