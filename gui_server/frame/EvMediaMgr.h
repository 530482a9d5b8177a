// EvMediaMgr: the one object the host creates and hands requests to.
//
// It is itself the reply stream (EvReturnData) of the handlers.  The state
// of that stream (the open reply, and the request under way: sequence
// number and user id) is kept per host thread and set only by the host's
// startRequest, so requests answered on several threads at once never mix
// their replies.
//
// The request handlers are members too.  Each handler area declares its
// handlers here, in a block of its own opened by a one-line comment naming
// the area's file gui_server/EvMediaMgr_<Area>.cpp, which defines them and
// registers them with the host call and XML dispatch tables
// (gui_server/README.md).  The blocks follow the members every area shares,
// in the order of their area names.
//
// Thread-safety: every member may be called from several host threads at
// once, each thread working on its own request.  Not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui_server/frame/RequestIdentity.h"
#include "gui_server/frame/RequestRefusal.h"
#include "platform/net/EvReturnData.h"
#include "platform/net/MessageInfo.h"

class DBtran;
class MessageList;
class CZuError;
class EvAlertEx;
class EvGuiAudit;
class EvMessageContainer;
struct IdItem;
struct IdNameItem;
struct IdxAccessPath_t;
struct MediaInfoForGUI;
struct barcodePatternItem;
struct tmRuleItem;
struct tmSourceItem;
struct tRuleToSchema;
class EvSecurityCheck;
namespace EVGui {
class GetYDMExportInfo;
class RPStoreLibraryInfo;
class ParallelDedupConfigReq;
class IdxSIDBStore;
class ParallelDedupConfig;
}  // namespace EVGui
namespace Api {
class HaulMarkPolicy;
}  // namespace Api
namespace App {
class CloudVMPowerManagementInfo;
class GetMediaAgentsRequest;
class GetMediaAgentsResponse;
}  // namespace App
namespace TMMsg {
class LibraryOperationRequest;
}
namespace MediaManager {
class CanDDBMoveRunReq;
class CanDDBMoveRunResp;
class MMMsgToRemoteCTReq;
class MMMsgToRemoteCTResp;
}  // namespace MediaManager
namespace mm::effects {
class Command;
}  // namespace mm::effects

namespace mm::hostcalls {
struct CallArgs;
struct Entry;
}  // namespace mm::hostcalls

class EvMediaMgr : public EvReturnData {
 public:
  EvMediaMgr();
  // Waits for the worker threads that requests started (WorkerThreads).
  ~EvMediaMgr() override;

  // Host: the calling thread starts serving a request: its sequence number,
  // user id and connection become the stream's state on this thread; the
  // form with the context also names its user to platform/effects, which
  // records the thread's outside calls with it until finishRequest.
  void startRequest(const MessageInfo& info);
  void startRequest(long long sequenceNumber, int userId, const CZuSocket& connection);
  // Host: the calling thread is done with its request; a reply still open
  // is dropped with an error line.
  void finishRequest();

  // The request under way on the calling thread (all zero, with an error
  // line, when none was started).
  mm::request::Identity identity();
  // Marks the request under way on the calling thread as answered with a
  // refusal or failure (the reply helpers of mm::request::Responder do);
  // answeredWithFailure tells it until the request finishes.
  void markAnsweredWithFailure();
  bool answeredWithFailure();

  // Starts a request on construction and finishes it on destruction.
  class RequestScope {
   public:
    RequestScope(EvMediaMgr& mgr, const MessageInfo& info) : mgr_(mgr) { mgr_.startRequest(info); }
    ~RequestScope() { mgr_.finishRequest(); }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

   private:
    EvMediaMgr& mgr_;
  };

  // Sends one operation reply (reply type 1024) on CONNECTION: the extra
  // element chosen by STATUS when EXTRAVALUE > 0, the extra element of
  // EXTRAELEMENTTYPE (8107 or 8464) when it and EXTRAELEMENTVALUE are
  // non-zero, the operation element 4001, and last the status element 2051.
  // Texts are cut at a UTF-8 boundary to fit a peer's 4,104-byte element
  // buffer.  True when the reply was sent.  Uses no state of the stream.
  static bool sendOperationResponse(long long sequenceNumber, CZuSocket connection, unsigned long operationId,
                                    unsigned long status, const char* text, int extraValue = 0,
                                    unsigned long extraElementType = 0, unsigned long extraElementValue = 0);
  // Whether the status element of an operation reply of STATUS carries its
  // text (0, 2, 3, 5, 6 and 8 to 12 do; 1, 15 and the others send the status
  // alone).
  static bool operationStatusCarriesText(unsigned long status);
  // The operation reply whose status element carries RESULT itself with an
  // empty text (a new object's id, which the status table above would
  // change).  True when the reply was sent.
  static bool sendOperationResult(long long sequenceNumber, CZuSocket connection, unsigned long operationId,
                                  uint32_t result);

  // Writes the text of media manager error ERRORCODE, in the locale of the
  // request under way on this thread, into BUFFER (at most SIZE bytes);
  // leaves BUFFER as it was when the code has no message.
  void getLocalizedErrorString(int errorCode, char* buffer, int size);

  // The size of the buffer, NUL included, in which each of the two text
  // conversions below holds its result: larger than a request's body, so
  // only a text built past anything a request carries is cut.
  static constexpr unsigned long kHeldTextSize = 65536;
  // TEXT as a NUL-terminated text in the calling thread's buffer of this
  // function, which stays in place for the thread's life: the pointer of an
  // earlier call shows the newest text; callers copy it at once.  A text of
  // kHeldTextSize bytes or more is cut at a UTF-8 boundary, and logged.
  static const char* MyLocalText(const std::string& text);
  // TEXT as UTF-8 (texts are UTF-8 throughout), held like MyLocalText's
  // result in a buffer of its own; TEXT is left unchanged.
  static const char* MyUTF8Text(std::string& text);

  // XML requests by request type code (EvMediaMgr_xmldispatch.cpp): calls
  // the handler registered for TYPECODE (its low 32 bits, the code itself)
  // with its arguments; an unknown code leaves TEXT alone.  A handler that
  // throws is contained (see callContained) and TEXT becomes the failure
  // response (setXmlFailure).  A writing request on a database the process
  // cannot write is answered as failed without calling its handler
  // (RequestFrame::mayRun).  The three unsigned values are the host's and
  // are not read.  Returns -1 when TEXT is empty afterwards, else 0.
  long HandleMediaMgrXmlMsg(MessageInfo* context, unsigned long long, unsigned long long, unsigned long long,
                            unsigned long long typeCode, std::string& text);

  // Handlers the host calls by name (EvMediaMgr_hostcalls.cpp): calls the
  // handler of ENTRY with ARGS.  True with the handler's result in *RESULT;
  // false when the handler threw: the throw is contained (callContained),
  // an XML handler's text becomes the failure response (setXmlFailure) and
  // a binary handler's reply left open is never sent.  A writing request on
  // a database the process cannot write is answered as failed without
  // calling the handler (RequestFrame::mayRun): true, *RESULT 0.
  bool HandleHostCall(const mm::hostcalls::Entry& entry, mm::hostcalls::CallArgs& args, long long* result);

  // Replaces TEXT by the failure response of an XML request: the generic
  // error response of the namespace of TYPECODE's top byte (EVGui's when
  // that namespace has none) with error 157 ("Request failed.") in the
  // locale of SEQUENCENUMBER.  TEXT is emptied when even that cannot be
  // built.  (EvMediaMgr_containment.cpp)
  static void setXmlFailure(std::string& text, unsigned long long typeCode, long long sequenceNumber) noexcept;

  // Library rights of a user (EvMediaMgr_guards_rights.cpp).  Each returns
  // true, with REFUSAL emptied, when the user may act; otherwise REFUSAL
  // holds the reasons in LOCALEID's texts.  MEDIAAGENTID 0: none named.
  // canAdminLibraryMA: the administer right on the library, or (with the
  // media agent rule on) canManageMAForLib; canManageLibraryMA the same with
  // the manage right; canManageMAForLib the media agent rule alone: the
  // right on the media agent, on the library, or on one of the media agents
  // that control the library.
  bool canAdminLibraryMA(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                         unsigned long mediaAgentId, unsigned long localeId, std::string& refusal);
  bool canManageLibraryMA(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                          unsigned long mediaAgentId, unsigned long localeId, std::string& refusal);
  bool canManageMAForLib(unsigned long userId, unsigned long domainId, unsigned long libraryId,
                         unsigned long mediaAgentId, unsigned long localeId, std::string& refusal);
  // canAdminLibraryMA's answer (canManageLibraryMA's with MANAGE) as a
  // guard's: empty when the user may act, the refusal with its reasons, the
  // failure (Refusal::failed, logged) when a right the answer rests on
  // could not be read and no other granted it, or, for a library with no
  // row asked by a user who holds the right on every library, that it does
  // not exist (Refusal::entityMissing).
  // Needs no request under way: the texts are in LOCALEID.  A yes found
  // through the media agent rule is remembered whole (the right, the
  // library's controllers, the rule's switch) for the frame to ask again
  // (platform/db/RequestGrants.h).
  static mm::request::Refusal libraryRightRefusal(bool manage, unsigned long userId, unsigned long domainId,
                                                  unsigned long libraryId, unsigned long mediaAgentId,
                                                  unsigned long localeId);
  // Access guards of control requests (EvMediaMgr_guards.cpp).  A guard
  // asked about a domain other than the local Domion refuses: every entity
  // kept here belongs to the local one.  On a refusal each sends ALERT with
  // condition 12, the user and the refusal text (ALERT itself is left as it
  // was: the request's own alert keeps the condition of what it reports);
  // the media agent and storage guards also log the text under TAG.  A
  // guard whose rights could not be read decides nothing: it raises no
  // alert, logs the failure, and answers Refusal::readFailure (the
  // database's failure text), which its caller answers as the failure.  An
  // entity with no row that the rights layer says does not exist (to a user
  // who holds the right on every entity of its kind) raises no alert
  // either: the answer is Refusal::noSuchEntity, its text saying so.
  //
  // The Refusal forms return the refusal (empty: the user may go on) and
  // answer nothing: the caller answers in its request's failure form.  WHO
  // is the request's user; CHECK's locale gives the texts.
  mm::request::Refusal mediaAgentRefusal(EvSecurityCheck& check, const mm::request::Identity& who, EvAlertEx& alert,
                                         const char* tag, long domainId, long mediaAgentId);
  mm::request::Refusal storageRefusal(EvSecurityCheck& check, const mm::request::Identity& who, EvAlertEx& alert,
                                      const char* tag, long domainId);
  // The storage guard for a handler that keeps no check and no alert of its
  // own, asked about DOMAINID (0: the local Domion): its refusal alert is
  // 2001, condition 12, on the local Domion, naming WHO's user.
  mm::request::Refusal storageRefusal(const mm::request::Identity& who, const char* tag, long domainId = 0);
  // The client guard: the manage right on the client CLIENTID (rename it,
  // change its registry or its data interface pairs); logs under TAG.
  mm::request::Refusal clientRefusal(EvSecurityCheck& check, const mm::request::Identity& who, EvAlertEx& alert,
                                     const char* tag, long domainId, long clientId);
  // The library guard: the administer right on LIBRARYID (0: the whole
  // domain) or, with the media agent rule on, canAdminLibraryMA's rule;
  // texts in WHO's locale; no log line.
  mm::request::Refusal libraryRefusal(const mm::request::Identity& who, EvAlertEx& alert, long domainId,
                                      long libraryId);
  // The refusal alert of a guard asked without its alert, raised later by
  // the request that held it (library control, when the request ends, for
  // each library its export through media movement did not admit by its own
  // rights meanwhile): a copy of ALERT with condition 12,
  // WHO as its user and REFUSED's text, written at once.  Nothing unless
  // REFUSED denies a right (a failed read or an entity without a row
  // raises none).
  static void raiseRefusalAlert(const EvAlertEx& alert, const mm::request::Identity& who,
                                const mm::request::Refusal& refused);
  // The library guard's question alone, for requests that raise no alert
  // on a refusal (the drive requests): the same answer, no alert.
  static mm::request::Refusal libraryAdminRefusal(const mm::request::Identity& who, long domainId, long libraryId);
  // The library management guard: the manage right on LIBRARYID or, with
  // the media agent rule on, canManageLibraryMA's rule (MEDIAAGENTID 0:
  // none named); texts in WHO's locale; no alert, no log line.
  static mm::request::Refusal libraryManageRefusal(const mm::request::Identity& who, long domainId, long libraryId,
                                                   long mediaAgentId = 0);
  // The media movement guards, one per right of the media movement checks,
  // asked on CHECK (whose locale gives the texts) about one entity of
  // DOMAINID (id 0: every entity of its kind in the domain); the refusal is
  // CHECK's response text; no alert, no log line:
  //   libraryMovementRefusal  move media of the library (canManageHaulMarkLibrary)
  //   shelfMovementRefusal    the same, on a shelf library only (canManageHaulMarkShelf)
  //   movementPolicyRefusal   manage the media movement policy (canManageHaulMarkPolicy)
  //   exportLocationRefusal   manage the export location (canManageHaulMarkLocation): the question
  //                           mm::request::ExportLocations asks; a handler names a location through it
  //   containerRefusal        manage the container (canManageHaulMarkContainer)
  static mm::request::Refusal libraryMovementRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                                     long domainId, long libraryId);
  static mm::request::Refusal shelfMovementRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                                   long domainId, long libraryId);
  static mm::request::Refusal movementPolicyRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                                    long domainId, long policyId);
  static mm::request::Refusal exportLocationRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                                    long domainId, long locationId);
  static mm::request::Refusal containerRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                               long domainId, long containerId);
  // The rights on what a media movement rule takes media from, asked on
  // CHECK like the media movement guards, whatever right on media movement
  // policies the user holds: for each source criterion (type 2) of
  // CRITERIA, the rule's criteria as they are stored (each source's kind in
  // its flag): media movement on the library of a library or shelf library
  // source (flag 0x1 or 0x4; the library's stored row decides, the rights
  // layer refusing an id without one) and the manage right on the export
  // location of an export location source (flag 0x2); a source of neither
  // kind takes no media and asks nothing.  The first refusal, CHECK's
  // response text; no alert.  Every path that stores or changes a rule, or
  // gives a new policy a rule, asks this.
  static mm::request::Refusal ruleSourcesRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                                 long domainId, const std::list<tRuleToSchema>& criteria);
  // What media movement sends media to, by the ids of the stored rows (0 or
  // less: none): a destination library, a destination export location, an
  // in-transit export location and a container.
  struct MovementPlaces {
    long library = 0;
    long destinationLocation = 0;
    long inTransitLocation = 0;
    long container = 0;
  };
  // The rights on PLACES, what a media movement policy or an export through
  // media movement sends media to, asked on CHECK like ruleSourcesRefusal,
  // whatever right on media movement policies the user holds: media
  // movement on the destination library (a shelf library is a library: the
  // same right on its row), the manage right on the destination and
  // in-transit export locations (asked through mm::request::ExportLocations,
  // the one place of export locations) and on the container.  Each id above
  // 0 is asked of the rights layer, which refuses one without a row: the
  // stored rows decide, never the request.  The first refusal, CHECK's
  // response text; no alert.  Every path that stores a policy's places or
  // sends media to them asks this, before anything is written; a location
  // it makes is asked and made through ExportLocations, a container it makes
  // asks containerRefusal of every container (id 0).
  static mm::request::Refusal placesRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                            long domainId, const MovementPlaces& places);
  // A right on the storage policy copy COPYID, asked on its storage policy
  // (EvSecurityNew, entity type 18): RIGHT 0 to see it (the copies a media
  // movement policy may cover), 226 for deduplication operations, 4 for
  // recovery.  A copy without a row is refused; the refusal is the check's
  // reason in WHO's locale; no alert, no log line.
  static mm::request::Refusal copyRightRefusal(const mm::request::Identity& who, int right, int copyId);
  // The manage right on the media agent MEDIAAGENTID (a client id) for a
  // request that raises no alert and logs its own refusal: a place a
  // change puts on the media agent (a deduplication partition, an access
  // path moved there).  A question about another domain refuses.
  static mm::request::Refusal mediaAgentManageRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                                      long domainId, long mediaAgentId);
  // The forms the handlers' contracts name: true when the user may go on.
  // The storage guard also answers a refusal with a plain failure reply;
  // the library guard leaves the refusal text in REFUSAL for the caller's
  // answer.  The unnamed long is not read.
  bool OKtoModifyMsgMediaAgentControl(EvSecurityCheck* check, MessageInfo* context, EvAlertEx& alert,
                                      const char* tag, long, long domainId, long mediaAgentId);
  bool OKtoModifyStorageResource(EvSecurityCheck* check, const MessageInfo* context, EvAlertEx& alert,
                                 const char* tag, long domainId);
  bool OKtoModifyMsgLibraryControl(EvSecurityCheck* check, MessageInfo* context, EvAlertEx& alert, const char* tag,
                                   long, long domainId, long libraryId, std::string& refusal);

  // True when the media manager parameter "MMS2_CONFIG_CHECK_USER_MA_RIGHT"
  // reads as non-zero; read anew at every call, missing or unreadable: false.
  static bool doMACheck();

  // ---- Handler areas, one block per area, by folder in the order of gui_server/README.md ----

  // frame/EvMediaMgr_clientHelpers.cpp: facts about clients and media agents that
  // several areas read.
  // True when the registry value "Centore"/"bForceOverwriteCatalogProps" is
  // 1 (read anew at every call): then one error line says so.  Any other
  // value, or none, is false.
  bool isForceOverwriteSet();
  // The system operating system of the client named CLIENTNAME: true with
  // OSID and HARDWAREID set; false (both unchanged, one error line) when the
  // client or its system operating system is unknown.
  bool getClientPlatform(char* clientName, int& osId, int& hardwareId);
  // True when one of the client's platforms (APP_Platform) has the media
  // agent bit 2; false, with one error line, when the client is unknown or
  // WORD1 or CLIENTID does not fit an id.  WORD1 is the request's Domion
  // word.
  bool isClientAMediaAgent(unsigned long word1, unsigned long clientId);
  // The media agent's release id (APP_Client.releaseId) and service pack
  // (HighestSP of its package 51 or 1301, the lower package id first).
  // 0 with both set; 261 with one error line when the client is unknown
  // (neither set) or has neither package (only RELEASE set).
  int getMAVersionAndServicePack(int clientId, int& release, int& servicePack);

  // frame/EvMediaMgr_entityNames.cpp: names and ids of entities for audit
  // records, log lines and replies, and small library helpers.  Each reads
  // one row (the first in the table's key order) on no transaction of its
  // own: inside the thread's open transaction when there is one.  Ids are
  // compared as signed 32-bit values; a fallback text names the id as
  // passed.  A missing row is no error: nothing is logged unless said.
  //
  //   char barcode[EvMediaMgr::kMediaBarcodeSize];
  //   getMediaBarcode(mediaId, barcode);   // "Unknown Media Id [7]" when missing
  //   char library[EvMediaMgr::kLibraryNameSize];
  //   getLibraryName(libraryId, library);
  //   char drive[1024];
  //   getDriveName(driveId, drive, sizeof drive);  // cut to fit
  static constexpr unsigned long kMediaBarcodeSize = 257;
  static constexpr unsigned long kLibraryNameSize = 513;
  static constexpr unsigned long kDriveNameSize = 4097;
  // The medium's barcode, or "Unknown Media Id [ID]".
  // REQUIRES: BUFFER holds kMediaBarcodeSize bytes.
  static char* getMediaBarcode(unsigned long mediaId, char* buffer);
  // The medium's library id; 0 when the medium has no row.
  static long getLibIDFromMediaID(unsigned long mediaId);
  // The drive's alias name (not its DriveName), or "Unknown Drive Id [ID]",
  // cut to SIZE - 1 bytes at a UTF-8 boundary and NUL-terminated.
  // REQUIRES: BUFFER holds SIZE bytes.
  static char* getDriveName(unsigned long driveId, char* buffer, unsigned long size = kDriveNameSize);
  // The library's alias name (not its LibraryName), or "Unknown Library Id
  // [ID]".  REQUIRES: BUFFER holds kLibraryNameSize bytes.
  static char* getLibraryName(unsigned long libraryId, char* buffer);
  // True, with VOLUMEID set, when a volume lies on the media side named
  // SIDENAME (compared without regard to case; the name is bound, never
  // spliced); false with VOLUMEID unchanged otherwise.
  static bool getVolIdByMediaSideName(const char* sideName, int& volumeId);
  // Adds to AUDIT one parameter per bit of (OLDVALUE XOR NEWVALUE) AND MASK,
  // bit 0 first: the message id MESSAGES[bit][1] when the bit is set in
  // NEWVALUE, else MESSAGES[bit][0], with no argument; an id of 0 adds
  // nothing.  Always true.  REQUIRES: MESSAGES has 32 rows.
  static bool addBitmapAuditParams(EvGuiAudit& audit, int (*messages)[2], unsigned int oldValue,
                                   unsigned int newValue, unsigned int mask);
  // Sets the maximum number of drive switches of the library's master drive
  // pool (the one with the lowest MasterPoolId).  False, logging nothing,
  // when the library has none or the write fails.
  static bool setMaxSwitchForLibrary(unsigned long libraryId, unsigned long maxSwitch);
  // The id of the copy named COPYNAME of storage policy ARCHGROUPID (the
  // name is bound, never spliced); 0, with one debug line, when there is
  // none or it cannot be read.
  static long getArchGroupCopyInfo(unsigned long archGroupId, const char* copyName);

  // libraries/EvMediaMgr_LibraryControl.cpp (and _elements.cpp, _actions.cpp,
  // _controllers.cpp): the library control request, called by the host by
  // name with its job context value.  It walks the request's elements,
  // applies the element actions and runs each operation element on the
  // values before it, and answers exactly once: the first refusal or
  // failure, the plain reply of a scheduled request that stored nothing,
  // or one success reply with the last operation code.  Every change needs
  // the administer right on the library it changes, its guard passed in the
  // local domain; an entity without a row is refused before it is changed.
  // A walk cut short by an element that does not fit answers 0x23000707.
  // Returns the result of the operation reply that ended it, 0 after a
  // plain reply or a failure at the end of the walk.
  int onMsgLibraryControl(MessageInfo* info, long long jobContext);
  // Makes the media agents of cloud mount path MOUNTPATHID its pruners
  // (MMDeviceControllerDB::setPrunerMAForCloudMountPath on TRAN).  False,
  // with one debug line, when that fails.
  static bool setPrunerMAForCloudMP(int mountPathId, DBtran* tran);

  // libraries/EvMediaMgr_ShelfLibraries.cpp (and _control.cpp): shelf libraries
  // (library type 8).  The list (1139, the summary page for word 1) and the
  // properties (1140, shelf id = word 2) write their rows with
  // lookupShelfLibraries (the first value not read; shelf id 0: all; the
  // flag asks for location elements 8185), which sends only the libraries
  // the user may see and returns true.  The control request installs (16),
  // uninstalls (2), changes (15) and fills with media (119) a shelf
  // library; right: media movement on it, for an install on every library
  // of the domain (no alert); one operation reply.
  bool onMsgGetShelfLibraries(MessageInfo* info);
  bool onMsgGetShelfLibraryProperties(MessageInfo* info);
  bool lookupShelfLibraries(unsigned long unused, unsigned long shelfId, bool asLocations);
  bool onMsgShelfLibraryControl(MessageInfo* info);
  // The byte size of the shelf library element (8180).
  static constexpr size_t kShelfLibraryRecordSize = 288;

  // libraries/EvMediaMgr_ScheduledLibraryOps.cpp: the scheduled library operations
  // request, called by the host by name with its job context value: each
  // operation element (38, 50, 116, 146, 148) stores one library operation
  // task and has it run now or, with a schedule item, activated as
  // scheduled.  Right: the library guard at each operation (alert on a
  // refusal), covering every drive a task names.  Returns the result of
  // the operation reply that ended it, 0 after the plain failure reply of a
  // scheduled request that stored no task.
  int onMsgScheduledLibraryOperations(MessageInfo* info, long long jobContext);

  // libraries/EvMediaMgr_LibraryXml.cpp (and _operations.cpp, _export.cpp): the XML
  // requests of one tape library through the XML dispatcher, and the direct
  // media export.  Each answers in XML and returns 0; a failure answers
  // EVGui::GenericResp -1 with its text.
  //   0x0df0eb05 onMsgEditTapeLibraryProperties: status, maintenance mode and
  //     name in one transaction (fields 2 and 3 left out: left alone);
  //     right: manage the library; one audit record on commit.
  //   0x0ce28de3 onMsgRunLibraryOperations: 22 ResetLibraryOperation, 23
  //     GetMediaExportOptions, 24 ExportMediaOperationUsingHM after the
  //     manage right on the library.
  long onMsgEditTapeLibraryProperties(MessageInfo* info, std::string& xml);
  long onMsgRunLibraryOperations(MessageInfo* info, std::string& xml);
  // The single changes of the edit, each on TRAN: nothing (0) when the
  // requested value equals the current one; else the change's result, with
  // MESSAGE set to the audit parameter of the change (the rename only on
  // success).  The maintenance values are bit 0x200 of the extended
  // attributes.
  int EditTapeLibraryStatus(int libraryId, int requested, int current, EvMessageContainer& message, DBtran* tran);
  int EditTapeLibraryMaintenanceMode(int libraryId, int requested, int current, EvMessageContainer& message,
                                     DBtran* tran);
  int EditTapeLibraryAliasName(int libraryId, std::string newName, std::string currentName,
                               EvMessageContainer& message, DBtran* tran);
  // The operations of 0x0ce28de3; each writes its answer into XML.
  long ResetLibraryOperation(int libraryId, std::string& xml);
  long GetMediaExportOptions(int libraryId, std::string& xml, unsigned long locale);
  // Export through media movement: a media movement task of the media of
  // the export options (field 3) and its job; right: media movement on the
  // domain, asked before any export location is created.
  long ExportMediaOperationUsingHM(MessageInfo* info, TMMsg::LibraryOperationRequest& message, std::string& xml);
  // The direct export of MEDIAIDS of LIBRARYID to EXPORTLOCATION (created
  // when it does not exist).  Asks no right itself: its host call's adapter
  // asks the media movement right first.
  long ExportMediaOperation(int libraryId, const char* exportLocation, std::vector<unsigned int>& mediaIds,
                            std::string& xml);

  // libraries/EvMediaMgr_LibraryInfoXML.cpp: the information of one library in XML
  // (0x0d86571f).  Writes no row; the user must see the library.  TEXT, an
  // EVGui::GetLibraryInfoWCReq naming the library by id (field 3's field 0,
  // taken as a 32-bit integer, when above 0) or else by alias name, becomes
  // an EVGui::GetLibraryInfoWCResp: the library with its policies, storage
  // pool type, summary record and its mount paths (types 3 and 10) or its
  // drives and storage pools; or a KVGui::GenericResp (-1 and a text in the
  // request's locale) after any failure.  TEXT carries the summary page in
  // between.  Always 0, TEXT empty when nothing serialized.
  long onMsgGetLibraryInfoXML(MessageInfo* info, std::string& text);

  // libraries/EvMediaMgr_LibraryResourceViews.cpp (and _control.cpp): the resource
  // (1113), export (1143) and slot (1144) views of a tape library, library
  // id = word 2 (a word that does not fit an id: the plain failure reply),
  // and the export view control request.  The views read only; the export
  // and slot views open with the summary page (flag 0, and word 3, the slot
  // view's selector) and send one 2052 = 1 when no row was sent.  Each
  // lookup adds to the reply its caller began and returns true, also after
  // a failed read (logged).
  bool onMsgGetResourceViewForLibrary(MessageInfo* info);
  bool onMsgGetExportViewForLibrary(MessageInfo* info);
  bool onMsgGetSlotViewForLibrary(MessageInfo* info);
  bool lookupResourceViewForLibrary(unsigned long libraryId, unsigned long word1, unsigned long locale);
  bool lookupExportViewForLibrary(unsigned long libraryId, unsigned long word1, unsigned long locale);
  bool lookupSlotViewForLibrary(unsigned long word1, unsigned long libraryId, unsigned long selector);
  // The export view control request: export records (8196, at least their
  // first 20 bytes) and operation 124, which recalls their media and
  // cancels their exports; right: administer the libraries of the domain
  // (no alert).  One operation reply: status 0 with the failure text, or
  // status 1 after the last element; returns its result.
  bool onMsgExportViewControl(MessageInfo* info);
  // The byte sizes of the export record (8196) and the slot record (8197).
  static constexpr size_t kExportRecordSize = 2328;
  static constexpr size_t kSlotRecordSize = 792;

  // libraries/EvMediaMgr_LibraryViews.cpp (and _properties.cpp, _list.cpp,
  // _listXml.cpp, _vendors.cpp): the library views, all called by the host
  // by name but the XML library list (request type 0x0d27012f).  None
  // writes a row, and none asks for a right beyond what the user may see:
  // the lists show the libraries the user may see; the properties, space
  // and vendor requests answer whoever asks (their callers check).
  //
  // The binary views begin a reply of type 1022, let the lookup add its
  // row(s), end the reply in every case and return the lookup's result.
  // Their words are counted from 0 (word N is parameterWord(N + 1)).  A
  // word naming an id (properties word 2; list words 0 and 1) that does not
  // fit a 32-bit id is refused with a plain failure reply (0x23000730),
  // nothing read; the type words are read as signed 32-bit numbers.
  //   onMsgGetLibraryProperties  lookupLibraryProperties(words 0 to 3, full)
  //   onMsgGetLibraries          lookupLibraries(info, words 0 to 4)
  bool onMsgGetLibraryProperties(MessageInfo* info);
  bool onMsgGetLibraries(MessageInfo* info);
  // One row of the properties of library LIBRARYID of type LIBRARYTYPE (1,
  // 2, 4, 5: a library with controllers; 3: a disk library; any other type:
  // nothing, true) in the reply open on this thread; FULL adds the elements
  // of the properties request, the library list passes false.  The row ends
  // with the row end 2052 exactly when the result is true for types 1 to 5.
  // False when the library's row cannot be read (nothing added), when a
  // library of sub-type 3 has no library server, or LIBRARYID does not fit
  // an id.  A library of sub-type 3 asks its library server for its
  // configuration (platform/effects), so no write transaction may be open.
  // The first two values are not read.
  bool lookupLibraryProperties(unsigned long, unsigned long, unsigned long libraryId, unsigned long libraryType,
                               bool full);
  // The rows of the libraries of media agent MEDIAAGENTID (a library once
  // however many rows name it in a row), or with media agent 0 of every
  // library of LIBRARYTYPE (negative: every type but 10; never type 8) that
  // the user may see, in the reply open on this thread, each with its
  // type part and its row end (or, with INFO's properties flag, its short
  // properties).  CAPABILITYMODE not 0 lists only libraries the visibility
  // check grants capability bits on (with SELECTOR), and sends them (2422).
  // The summary page opens the list when the mode is 0, and closes a media
  // agent's list that was read to its end.  False, nothing added, when the
  // browser session is closed or MEDIAAGENTID does not fit an id.
  // REQUIRES: a reply is open on this thread.
  bool lookupLibraries(MessageInfo* info, unsigned long domainId, unsigned long mediaAgentId,
                       unsigned long capabilityMode, unsigned long capabilitySelector, int libraryType);
  // 0x0d27012f: TEXT, an EVGui::GetLibraryListWCReq, becomes an
  // EVGui::GetLibraryListWCResp of the libraries of the selected types the
  // user may see (the mount paths of RP store libraries with them), or, in
  // the hybrid cloud mode, the procedure's list of disk libraries; a
  // failure answers a KVGui::GenericResp (-1 and its text).  Always 0.
  long onMsgGetLibraryListXML(MessageInfo* info, std::string& text);
  // Sets field 10 of RECORD to the off-peak pruning window of RP store
  // RPSTOREID (its property "OffPeak Schedule"); nothing for store 0, a
  // store without the property or with an empty one.  No error, or the
  // error numbered 5 (the property cannot be read) or 71 (the stored text is
  // no window), with its text and code location.
  static CZuError ReadRpStoreOffPeakScheduleInfo(EVGui::RPStoreLibraryInfo& record, int rpStoreId);
  // DATASERVERTYPE: the whole access flags of the first device path of
  // mount path MOUNTPATHID that goes through a data server (isDataServer),
  // else 0.  True; false (type 0, one error line) on a database error.
  static bool CheckAndGetDataServerTypeConfiguredOnMountPath(int mountPathId, int& dataServerType);
  // TEXT, an EVGui::GetLibrarySpaceInfoReq, becomes the space document of
  // its library (behind an XML declaration), or empty when the procedure
  // gives none: 0.  -1 when the procedure fails (TEXT empty), the browser
  // session is closed or an id does not fit (TEXT unchanged); 0xB0001 when
  // the message framework cannot start, 0xB0002 when TEXT is no such
  // request (TEXT unchanged).
  long onMsgGetLibrarySpaceInfoReq(MessageInfo* info, std::string& text);
  // TEXT, an EVGui::GetCloudVendorListReq, becomes an
  // EVGui::GetCloudVendorListResp of the eight cloud vendors
  // (GetCloudVendorList), or a KVGui::GenericResp on a failure.  Always 0.
  long onMsgGetCloudVendorListXML(MessageInfo* info, std::string& text);

  // drives/EvMediaMgr_DriveControl.cpp (and _state.cpp, _mounts.cpp): the drive
  // control request, called by the host by name.  It walks the request's
  // elements, acts on a controller enabled element that follows a drive
  // controller element, and runs each operation element on the values
  // before it: reset (12), properties (15), counters (38, 39), unload (42),
  // cleaning (53), label read (74), mark fixed (81), stamping (116),
  // reservations (121), SCSI-2 release (125), accessible controller (131);
  // 8 and 9 do nothing.  Every operation needs the administer right on the
  // request's library (the current drive's without a library id element),
  // and each drive it changes must belong to a library whose check passed;
  // a refusal raises no alert.  It answers exactly once: the first refusal
  // or failure (status 0; a walk cut short: 0x23000707), the label read's
  // reply (status 6), or the success reply with the last operation code,
  // after the request audit record (written when it holds more than two
  // parameters or an unload or release filled it).  Nothing is undone: the
  // changes before a failure stay.  Returns the result of the reply sent.
  bool onMsgDriveControl(MessageInfo* info);

  // drives/EvMediaMgr_DriveList.cpp: the drives of a drive pool, the property
  // block of one drive and its throughput, all three called by the host by
  // name.  Each begins its reply, adds the lookup's elements, ends the reply
  // and returns true; a read that fails only reduces the reply (logged).  A
  // parameter word naming an id (drive pool word 4 of the list and word 5
  // of the properties, drive word 6 of the properties and word 2 of the
  // throughput) that does not fit a 32-bit id is refused with a plain
  // failure reply (0x23000730), nothing read.
  //   onMsgGetDrives           1046; the summary page 1046 of word 4 when it
  //                            is not 0; lookupDrives(words 1 to 5)
  //   onMsgGetDriveProperties  1046; the summary page 1046 of word 5, always;
  //                            lookupDriveProperties(sequence, words 1 to 6)
  //   onMsgGetDriveThtoughPut  1128; lookupDriveThtoughPut(words 1 to 3)
  bool onMsgGetDrives(MessageInfo* info);
  bool onMsgGetDriveProperties(MessageInfo* info);
  bool onMsgGetDriveThtoughPut(MessageInfo* info);
  // The drives of DRIVEPOOLID (INPUT2 is the list procedure's second input):
  // one record per drive (the jobs of a drive after its first as 2180 each),
  // or with INFO's properties flag the drive's five leading elements and its
  // property block; its medium (lookupMedia kind 1) with the children flag;
  // then a row-end element 1 per drive, or one for an empty list.  A, B and
  // C are handed to the lookups they call and not read.
  bool lookupDrives(MessageInfo* info, unsigned long a, unsigned long b, unsigned long c, unsigned long drivePoolId,
                    unsigned long input2);
  // The property block of DRIVEID through its controllers in DRIVEPOOLID (0:
  // its active ones), texts in SEQUENCE's locale, ending with a row-end
  // element 1 (alone when the drive cannot be read).  The four unnamed
  // values are not read.
  bool lookupDriveProperties(long long sequence, unsigned long, unsigned long, unsigned long, unsigned long,
                             unsigned long drivePoolId, unsigned long driveId);
  // The throughput element 8488 of DRIVEID (INPUT2 the procedure's second
  // input), its drive type's rated throughput 8492, and a row-end element 0.
  bool lookupDriveThtoughPut(unsigned long, unsigned long driveId, unsigned long input2);

  // drives/EvMediaMgr_DrivePools.cpp (and _rotation.cpp, _control.cpp): the drive
  // pools and master drive pools of a tape library, the tape rotation view
  // and the maintenance view of a disk library.
  //   onMsgGetMasterDrivePools         8232; lookupMasterDrivePools(words 1, 2, 3)
  //   onMsgGetMasterDrivePoolProperty  8234; lookupMasterDrivePoolProperties(word 2)
  //   onMsgGetDrivePools               8056; lookupDrivePools(words 1, 2, 3, 4)
  //   onMsgGetDrivePoolProperty        8058; lookupDrivePoolProperties(word 2)
  //   onMsgGetDrivePoolMAsForLibrary   9150; lookupDrivePoolMAsForLibrary(word 2)
  //   onMsgMagLibMaintenance           9281; magLibMaintenanceInfo(word 1)
  // Each begins its reply with the request's sequence number (a word that
  // does not fit an id: the plain failure reply instead) and returns true.
  bool onMsgGetMasterDrivePools(MessageInfo* info);
  bool onMsgGetMasterDrivePoolProperty(MessageInfo* info);
  bool onMsgGetDrivePools(MessageInfo* info);
  bool onMsgGetDrivePoolProperty(MessageInfo* info);
  bool onMsgGetDrivePoolMAsForLibrary(MessageInfo* info);
  bool onMsgMagLibMaintenance(MessageInfo* info);
  // The builders add to the reply their caller began and return true; A is
  // not read.  The master pool list also serves the library views.
  bool lookupMasterDrivePools(MessageInfo* info, unsigned long a, unsigned long input1, unsigned long libraryId);
  bool lookupMasterDrivePoolProperties(unsigned long a, unsigned long masterPoolId);
  bool lookupDrivePools(MessageInfo* info, unsigned long a, unsigned long input3, unsigned long input1,
                        unsigned long masterPoolId);
  bool lookupDrivePoolProperties(unsigned long a, unsigned long drivePoolId, MessageInfo* info);
  bool lookupDrivePoolMAsForLibrary(unsigned long a, unsigned long libraryId);
  bool magLibMaintenanceInfo(MessageInfo* info, unsigned long libraryId);
  // Host call (XML): the drive pools of a library (MediaManager::
  // CatalogDrivePoolReq) as MediaManager::CatalogDrivePoolResp in TEXT;
  // false, with an empty answer, for a request that cannot be read or a
  // library id that does not fit; false after a failed read.
  bool onMsgGetDrivePoolListForLibrary(MessageInfo* info, std::string& text);
  // 0x01000bc3: the standalone drives, tape libraries and disk libraries of
  // the tape rotation view (KVGui::EZTapeRotateGetStandaloneDrivesResp), or
  // KVGui::GenericResp -1 with the first failure's text; returns 1.
  long onMsgGetStdAlnDrivesForEZTapeRotate(MessageInfo* info, std::string& text);
  // Element requests changing a drive pool (right: administer the library
  // of element 4108, covering the pool changed) and a master drive pool
  // with the state of its drive pools; one operation reply each.
  bool onMsgDrivePoolControl(MessageInfo* info);
  bool onMsgMasterDrivePoolControl(MessageInfo* info);

  // drives/EvMediaMgr_DriveXml.cpp (and _operations.cpp): the XML requests of one
  // drive, all three through the XML dispatcher.  Each answers in TEXT and
  // returns 0; a failure answers field 1 -1 and a text in its namespace's
  // generic response.  A drive whose library is unknown reads as library
  // -1, which no right names.
  // 0x0decb8b0: the drive's summary page and the drive pools and media
  // agents that reach it (EVGui::GetDriveInfoWCResp), for a user who may
  // see its library; a failure answers a KVGui::GenericResp (a drive in no
  // library and one the user may not see alike, 0x230008b1).
  long onMsgGetDriveInfoXML(MessageInfo* info, std::string& text);
  // 0x0d4c6c54: enables or disables the drive and sets its attribute bits
  // 0x100 and 0x80 (a negative or absent value leaves either alone) in one
  // transaction, audited when it commits; needs the administer right on
  // the drive's library.  Answers an EVGui::GenericResp.
  long onMsgEditDriveProperties(MessageInfo* info, std::string& text);
  // The status change of the edit on TRANSACTION: REQUESTED 1 enables, any
  // other value disables; nothing when the drive (CURRENT 0 or 1) already
  // is so (0, AUDIT untouched).  Otherwise AUDIT's message becomes the
  // change's audit parameter, and the write's result is returned.
  int EditDriveStatus(int driveId, int requested, int current, EvMessageContainer& audit, DBtran* transaction);
  // Sets the drive's attribute bits 0x180 to those of REQUESTED on
  // TRANSACTION, keeping every other bit (so an unchanged bit keeps its
  // state); the write's result.  CURRENT is not read.
  int EditDriveAttributeValue(int driveId, int requested, int current, DBtran* transaction);
  // 0x0cb7fcb2: runs one operation on a drive (TMMsg::DriveOperationRequest)
  // for a user with the administer right on its library: 0 unload, 1 what
  // validating it needs, 2 reset, 3 replaced (counters reset); any other
  // operation answers 0x3e000548.  The members below each answer in TEXT
  // (an EVGui::GenericResp unless said) and return 0.
  long onMsgRunDriveOperations(MessageInfo* info, std::string& text);
  // Unloads the drive; audited (0x540001d7) when it was unloaded.
  long UnLoadDriveOperation(int driveId, std::string& text);
  // Resets the drive; no audit record.
  long ResetDriveOperation(int driveId, std::string& text);
  // Resets every counter of the drive; audited (0x54000062) with
  // LIBRARYALIAS and the drive's name.
  long ReplaceDriveOperation(int driveId, std::string& text, std::string libraryAlias);
  // A TMMsg::GetInfoForValidateDriveResponse: the media sides the drive can
  // use (no cleaning, WORM or deprecatable medium) and its drive pools with
  // their media agents; texts of failures in LOCALE.
  long GetMediaInfoForValidateDriveOperation(int driveId, std::string& text, unsigned long locale);

  // media/EvMediaMgr_BarcodePatterns.cpp (and _store.cpp): barcode patterns, both
  // requests called by the host by name, and the writing functions that
  // library control shares.  Each write needs the right to manage the
  // central server's storage configuration (canManageCentore, local
  // domain), asked by the control request for each element.
  // The control request applies each barcode pattern element (8486) as it
  // meets it by the record's operation code (1 add, 4 change, 2 remove
  // unless a spare group uses the pattern, 8 remove with its associations),
  // each whole in its own transaction and audited; the first refusal or
  // failure is answered with status 0 (a plain remove of a pattern in use:
  // status 12, no text) and ends the request.  Otherwise it answers status
  // 13 with the new id when the request was exactly one add, else status 1,
  // with the code of the last pattern element (0: none).  Returns the
  // result of the reply sent.
  bool onMsgBarcodePatternControl(MessageInfo* info);
  // Reply 1141 with every pattern (getBarCodePatternsList for no group);
  // false when the list could not be read whole.
  bool onMsgGetBarCodePatternsList(MessageInfo* info);
  // Adds to the reply open on this thread one element 8487 per pattern:
  // its id, 1 when spare group SPAREGROUPID uses it (else 0), its name
  // without NUL; no row end.  False (logged) when the rows cannot be read.
  bool getBarCodePatternsList(unsigned long long spareGroupId);
  // The pattern of ITEM with its conditions: conditions 1, 2, 4, 8, 16, 32
  // of its bits, or the type 64 condition alone.  On TRAN, neither
  // committed nor rolled back, when given; else in a transaction of its
  // own.  True with NEWID; false with the reason in ERROR (a name longer
  // than a pattern row's 128 characters is refused).
  bool addBarCodePatternAndConditions(barcodePatternItem item, int& newId, std::string& error, DBtran* tran);
  // Writes the pattern of ITEM's id and replaces its conditions, in a
  // transaction of its own; a pattern of exactly bit 64 is renamed
  // "StandAloneMediaLabel_<now>".  False with the reason in ERROR.
  bool updateBarCodePatternAndConditions(barcodePatternItem item, std::string& error);
  // Removes pattern PATTERNID with its conditions, in a transaction of its
  // own.  MODE 0 refuses a pattern that a spare group uses (false with
  // ERROR empty); a negative MODE drops its associations; a positive MODE
  // is a library id whose default spare group loses all its associations
  // (and the pattern its own).  False with the reason in ERROR.
  bool removeBarCodePatternAndConditions(int patternId, std::string& error, int mode);
  // The id of the library's default spare group (type 2, the lowest id);
  // 0 when it has none or it cannot be read.
  static int getDefaultSpareGroupForLib(int libraryId);
  // Creates from ITEM a stand-alone labelling pattern ("StandAloneMedia
  // Label_<now>", bit 64) and makes it the only pattern of the library's
  // default spare group, in a transaction of its own.  False, writing
  // nothing, when the library has no default spare group (ERROR unchanged)
  // or with the reason in ERROR.
  bool createStdAlnLabelling(int libraryId, barcodePatternItem item, std::string& error);

  // media/EvMediaMgr_MediaControl.cpp (and _status.cpp, _tasks.cpp, _mounts.cpp,
  // _movement.cpp, _refreshing.cpp, _prefetch.cpp): the media control
  // request, called by the host by name with its job handle.  It walks the
  // request's elements and runs each operation element on the values before
  // it, and answers exactly once: the first refusal or failure, or one
  // operation reply with the last operation code.  Every operation but the
  // media movement ones needs the administer right on the request's library
  // (that of the last medium when none is named), and each medium changed
  // must belong to a library whose right passed.  Operations not built yet
  // answer a failure naming them.  Returns the result of the operation reply
  // it sent (true when sent, a failure's too), 0 only after the plain reply
  // of a scheduled request that stored nothing.
  int onMsgMediaControl(MessageInfo* info, long long jobHandle);
  // The refreshing audit record of operation CODE (163 pick, 164 unpick,
  // 165, 166) on MEDIA, written at once by the request's user: the first
  // medium as entity, the media's barcodes as parameter.  Returns 1.
  int logMediaRefreshingGAT(unsigned int code, const std::vector<long long>& media);
  // Asks the server HOSTNAME of a virtual tape library, over ssh as root
  // with the installation's prefetch key, to prefetch each volume of
  // BARCODES, one command after the other (platform/effects).  A host or
  // barcode that is empty, begins with '-' or holds anything but letters,
  // digits, '.', '_' and '-' (and ':' in a host) is refused before any
  // command is built.  True when every command ran (exit 0 or 259), or
  // when there was nothing to prefetch.
  static bool Prefetch(const std::string& hostName, const std::vector<std::string>& barcodes);
  // (EvMediaMgr_MediaControl_jobs.cpp) Renames the barcodes of the media
  // MEDIAIDS of library LIBRARYID by rename operation OPERATIONID with TEXT
  // (procedure MMS2BulkRenameBarCode, inputs bound): true when renamed;
  // false when the procedure could not run (ERRORCODE unchanged) or refused
  // (ERRORCODE its -1 or -2).
  bool performRenameBarcodeOperation(unsigned long libraryId, const std::vector<long long>& mediaIds,
                                     unsigned long operationId, const char* text, int& errorCode);
  // Writes the audit record of a job-state change of medium MEDIAID (audit
  // operations 0x54000020, 0x54000021, 0x54000022 only: 0 for another):
  // its policy, copy and barcode ("N/A" when unreadable) and the job ids,
  // 50 to a parameter.  1 without a record when JOBIDS is empty; else the
  // result of the write.
  int logModifyJobStateGAT(int auditOperation, int userId, int mediaId, int copyId, const std::vector<int>& jobIds);

  // media/EvMediaMgr_MediaCopy.cpp (and _tape.cpp, _unage.cpp): moving media to
  // another library, tape-to-tape copies and the unaging of jobs.
  // 0x0d00089b: TEXT, handed as it came to the procedure that reads it,
  // becomes an EVGui::MMGetCompatibleLibrariesForMediaResp (one library
  // entity per library: alias name, id), read in a transaction of its own;
  // an EVGui::GenericResp (-1, "could not be read") when that fails.
  void onMsgMMGetCompatibleLibrariesForMediaList(MessageInfo* info, std::string& text);
  // 0x0d00089e: moves the media of TEXT (an EVGui::MMChangeLibraryForMediaReq,
  // handed as it came to the procedure) to its target library.  Needs the
  // right to manage the target and each medium's library; TEXT becomes an
  // EVGui::MMChangeLibraryForMediaResp: the procedure's code and text (0:
  // moved, audited), 1 when it could not run, 4 for a text that is not the
  // request, 311 when refused (nothing run, nothing audited).
  void onMsgMMChangeLibraryForMedia(MessageInfo* info, std::string& text);
  // Tape-to-tape copies (_tape.cpp), called by the host by name; they only
  // read.  Media ids of 0 or below are skipped; an id that does not fit 32
  // bits fails the request.
  // TEXT (an EVGui::MMGetLibraryListForTapeCopyReq) becomes an
  // EVGui::MMGetLibraryListForTapeCopyResp: for each listed medium, the
  // libraries the requesting user sees that hold spare media for it (a
  // library once per medium).  False, TEXT unchanged, when the request does
  // not read or a read fails.
  bool onMsgGetLibraryListForTape2TapeCopy(MessageInfo* info, std::string& text);
  // TEXT (an EVGui::MMGetMediaForTapeCopyReq) becomes an
  // EVGui::MMGetMediaForTapeCopyResp: the spare media of the target library
  // that fit the listed media, one entry per spare group, and the online
  // media agents that control both the first listed medium's library and
  // the target.  1; 0, TEXT unchanged, when the request, a medium, a host
  // or a client cannot be read.
  int onMsgGetCompatibleMediaListForTape2TapeCopy(MessageInfo* info, std::string& text);
  // TEXT (an EVGui::MMStartTape2TapeCopyValidation) becomes an
  // EVGui::GenericResp: 0 and "" when the last listed copy passes the
  // validation with the media agent of field 3; else -1 (request or media
  // not read, validation not run) or the validation's error code, with its
  // text in LOCALE.  False only when the answer cannot be serialized.
  bool onMsgDoTape2TapeCopyValidation(MessageInfo* info, std::string& text, unsigned long locale);
  // Archive job presence and unaging (_unage.cpp), called by the host by
  // name with the request text alone.
  // TEXT, handed as it came to the presence procedure, becomes a
  // MediaManager::CheckForArchiveJobResp: fields 1 to 3 are 1 where the
  // procedure's flags are above 0, else 0.  0; -1, the fields unset, when
  // the procedure gave no row.
  long onMsgGetArchiveJobPresence(std::string& text);
  // TEXT (a MediaManager::UnageJobsReq) becomes a MediaManager::UnageJobsResp
  // and the jobs it names (type 1: on their copies; 2: on the media) are
  // given their retention back until its time (-1: for ever) through the
  // prune service, audited.  Needs the right to manage the storage
  // configuration.  Returns 0 with each job's status (and its text); else
  // the failure code (unserialize result, 1 other type, 4 id that does not
  // fit, 311 refused, the prune service's) with its text, nothing unaged or
  // audited; 1 when the answer cannot be serialized.
  long onMsgUnageJobs(std::string& text);

  // media/EvMediaMgr_MediaGroups.cpp (and _lookups.cpp, _library.cpp): the media
  // groups of a tape library (spare, unidentified, cleaning, deprecated,
  // aged, foreign, catalog), the children of a library and the storage
  // policies that use it, all called by the host by name.  The get
  // handlers and views only read.
  //
  // Get handlers: each begins its reply (type below), adds the summary page
  // where named, calls its lookup, ends the reply and returns the lookup's
  // result (onMsgGetUnidentifieds: true).  A library or group word that does
  // not fit a 32-bit id is refused with a plain failure reply (0x23000730).
  //   onMsgGetSpareMediaGroups          1023; lookupSpareMediaGroups(words 1, 2, 3)
  //   onMsgGetSpareMediaGroupProperties 1023; lookupSpareMediaGroupProperties(group word 4)
  //   onMsgGetUnidentifieds             1047; lookupUnidentifieds(words 1, 2, 3)
  //   onMsgGetUnidentifiedProperties    1047; lookupUnidentifiedProperties(group word 4)
  //   onMsgGetUnidentifiedGroupChildren 1092; lookupMedia kind 3 (library 3, group 4)
  //   onMsgGetCleaningGroup             8279; lookupCleaningGroup(word 1, 0, library word 2)
  //   onMsgGetCleaningGroupChildren     8281, summary 1091 of word 3; kind 8
  //   onMsgGetDeprecatedGroup           8307; as the cleaning group
  //   onMsgGetDeprecatedGroupChildren   8309, summary 1091 of word 3; kind 9
  //   onMsgGetAgedGroupForLibrary       1132; as the cleaning group
  //   onMsgGetAgedGroupChildren         1133, summary 1091 of word 3; kind 10
  //   onMsgGetCatalogGroups             9488; lookupCatalogGroups(words 1, 2, 3)
  //   onMsgGetCatalogGroupChildren      9487, summary 1091 of word 4; kind 12
  //   onMsgGetSpareGroupListForLibOrDP  9131; lookupSpareGroupsForLibOrDP(words 2, 3, 4)
  bool onMsgGetSpareMediaGroups(MessageInfo* info);
  bool onMsgGetSpareMediaGroupProperties(MessageInfo* info);
  bool onMsgGetUnidentifieds(MessageInfo* info);
  bool onMsgGetUnidentifiedProperties(MessageInfo* info);
  bool onMsgGetUnidentifiedGroupChildren(MessageInfo* info);
  bool onMsgGetCleaningGroup(MessageInfo* info);
  bool onMsgGetCleaningGroupChildren(MessageInfo* info);
  bool onMsgGetDeprecatedGroup(MessageInfo* info);
  bool onMsgGetDeprecatedGroupChildren(MessageInfo* info);
  bool onMsgGetAgedGroupForLibrary(MessageInfo* info);
  bool onMsgGetAgedGroupChildren(MessageInfo* info);
  bool onMsgGetCatalogGroups(MessageInfo* info);
  bool onMsgGetCatalogGroupChildren(MessageInfo* info);
  bool onMsgGetSpareGroupListForLibOrDP(MessageInfo* info);
  // The group lookups add, for each group of their kind in library
  // LIBRARYID, the group element {id; name} (the cleaning group then its
  // low water mark 8437 and update time 8438, the aged group its default
  // media type 8179); INFO's properties flag adds the spare and
  // unidentified groups' properties, its children flag each group's media
  // (lookupMedia with A and B).  No row end of their own.  True, also when
  // the list cannot be read (logged; what was added stays) or LIBRARYID
  // does not fit an id (nothing added).
  // REQUIRES: a reply is open on this thread.
  bool lookupSpareMediaGroups(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId);
  bool lookupUnidentifieds(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId);
  bool lookupCleaningGroup(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId);
  bool lookupDeprecatedGroup(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId);
  bool lookupAgedGroupForLibrary(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId);
  bool lookupForeignGroups(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId);
  bool lookupCatalogGroups(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId);
  // The properties of spare group GROUPID: 2300, 2301, 8160, 8159, 8179
  // ("No Default" for id 0), 9175 (nothing when the group cannot be read:
  // then library 0), its barcode pattern references, the media types of its
  // library that the group may take (2225, cleaning 8282), a row end 1.
  // The unnamed values are not read.  True.
  bool lookupSpareMediaGroupProperties(unsigned long, unsigned long, unsigned long, unsigned long groupId,
                                       MessageInfo* info);
  // The unidentified group summary 2289 {media count; update time text} of
  // group GROUPID (nothing when it cannot be read), then a row end 1.  True.
  bool lookupUnidentifiedProperties(unsigned long, unsigned long, unsigned long, unsigned long groupId);
  // One spare group record 8182 per spare group of library LIBRARYID or of
  // the library of drive pool DRIVEPOOLID, of media type MEDIATYPEID (0:
  // any): 284 bytes (seven integers, the name at byte 28) plus the name's
  // length, the whole name and its NUL always inside.  No row end.  True.
  bool lookupSpareGroupsForLibOrDP(unsigned long libraryId, unsigned long drivePoolId, unsigned long mediaTypeId);

  // Library views (_library.cpp).
  // The children of library word 3 (1044): its summary page (flag 0 for
  // kind 2, else 1), then lookupLibraryChildren(words 1 to 4); the lookup's
  // result.
  bool onMsgGetLibraryChildren(MessageInfo* info);
  // The children of KIND: 3 the media in the library; 2 its master drive
  // pools then the seven media group lookups (spare, unidentified,
  // cleaning, deprecated, aged, foreign, catalog); 4 the group lookups; any
  // other the media in the library then those exported from it.  Every
  // lookup runs; true when one of them returned true.
  // REQUIRES: a reply is open on this thread.
  bool lookupLibraryChildren(MessageInfo* info, unsigned long domainId, unsigned long word1, unsigned long libraryId,
                             unsigned long kind);
  // The storage policies using the library of the request's first element
  // 2049 (its first four bytes; missing high bytes 0) (5777): per copy 7746
  // {policy id; name}, 5772 {copy id; name}, 2052 = 1.  A library the user
  // may not see: the empty reply, false; a failed list: the plain failure
  // reply 0x230003AD, false; no element 2049: no reply, false.
  bool onMsgGetAGCListByLibId(MessageInfo* info);
  // The number after the first five characters of NAME ("slot 12": 12;
  // none, or five characters or fewer: 0).
  int getSlotNumberFromSlotName(char* name);
  // "slot " and NUMBER in decimal, cut after its seventh character, in a new
  // 255-byte array that the caller releases with delete[].
  char* getSlotNameFromSlotNumber(int number);

  // Control requests (_spareControl.cpp, _properties.cpp, _unidentified.cpp),
  // called by the host by name.  Each walks its elements; each operation
  // element runs one operation with the values before it, after the user's
  // right on the request's library; a refusal or failure answers one
  // operation reply of status 0 and ends the request (earlier operations
  // stay done); the end of the walk answers status 1 with the last code.
  // The spare group control: delete (2), identify (4), export (5, at once
  // or scheduled as task 5775), properties (15), rename (17), move (18),
  // nothing (19), import (40).  Administer right on the library, or media
  // movement on a shelf library (type 8), and the patterns a property
  // change links used by no other library's group; a refusal raises alert
  // 2001 with condition 12; a deletion or low water mark change leaves its
  // text for the alert of condition 7 sent at the end.  Returns the last
  // reply's result; false after a plain failure reply or no reply.
  bool onMsgSpareMediaGroupControl(MessageInfo* info);
  // The unidentified group control: export every medium of group 4110 to
  // the location of 4118 (6), nothing (7), move media to group 4111 (18).
  // Administer right on the library; no alert.
  bool onMsgUnidentifiedGroupControl(MessageInfo* info);

  // Tape catalogs (_catalogs.cpp).
  // 0x0a00002b: TEXT (a MediaManager::MarkReCatalogMediaReq) becomes a
  // MediaManager::MarkReCatalogMediaResp: each listed medium (field 2 0:
  // also marked for re-cataloguing) moved into the "Catalog Media" group of
  // its library, each medium whole or not at all; error code 1 for a text
  // that does not read or an id that does not fit, 311 when the user may
  // not administer a medium's library (nothing changed), else the failing
  // step's code (the media before it changed).  Returns 0.
  long onMsgMarkMediaToRecatalog(MessageInfo* info, std::string& text);
  // 0x0a000029: TEXT (a MediaManager::CatalogmediaListResp) becomes a
  // MediaManager::MediaCatalogInfoRespList: per key (field 10, ascending)
  // the record of the media's result files that ends on the highest chunk,
  // storage policy, copy and backup level named, its completeness flag
  // checked against the chunk sequence.  TEXT unchanged when there is no
  // job results folder, the request does not read or a result file cannot
  // be read.  Returns 0.
  long onMsgViewCatalogContents(MessageInfo* info, std::string& text);
  // True when the ranges of CHUNKS (first chunk to last chunk) chain from 1
  // to HIGHEST without a gap; a range leading back ends the check (false).
  bool isChunkNumInSequence(const std::map<uint64_t, uint64_t>& chunks, uint64_t highest);
  // TEXT (a MediaManager::IsTapeCatalogAllowedReq) becomes a
  // MediaManager::IsTapeCatalogAllowedResp: 1 when USERID may manage the
  // library of field 1 through the media agent of field 2 in domain VALUE,
  // else 0 and the refusal text; empty for a text that does not read.
  void isTapeImportAllowed(long long value, long long sequenceNumber, int userId, std::string& text);

  // Media export views (_export.cpp), called by the host by name.
  // The media that fit the criteria elements before the first row end
  // (5771: per medium 2250, 8217, 2254, 8274, 8262, row end 1); with a
  // schedule item of value 1 the elements after it become the parameters
  // of admin task 5775, stored with the schedule at the row end (plain
  // success reply).  Needs the administer right on the library of 2049 for
  // the schedule.  Failures: plain reply 0x23000319 and alert 1001 with
  // condition 1007; no match or a failed search: plain failure replies.
  // True when it listed or scheduled.
  bool onMsgGetMediaList(MessageInfo* info);
  // The media that the export jobs of the job id text at byte 272 after the
  // words left (8254, with 4151): per job all records but its last.  True
  // when it listed media.
  bool onMsgGetMediaListForExportJob(MessageInfo* info);

  // media/EvMediaMgr_MediaLists.cpp (and _builder.cpp, _properties.cpp,
  // _queries.cpp, _contents.cpp): the media of a drive, library or media
  // group, one medium's properties and jobs, media searches and lists, the
  // media prediction of a restore, and the XML media of a job and media
  // contents listing, all called by the host by name (the media of a job
  // also by its request type code).  None writes a row.
  //
  // The binary get handlers begin their reply (type below), add the summary
  // page where named, the lookup's elements, end the reply and return the
  // lookup's result.  A parameter word naming an id (library word 3, entity
  // word 4, medium word 2) that does not fit a 32-bit id is refused with a
  // plain failure reply (0x23000730), nothing read.
  //   onMsgGetLibraryAssignedMedia     8054, summary 8054 of word 3; kind 6
  //   onMsgGetLibraryExportedMedia     8245, summary 8245 of word 3; kind 7
  //   onMsgGetSpareMediaGroupChildren  1091, summary 1091 of word 4; kind 4
  //   onMsgGetDriveChildren            1090, summary 1090 of word 4; kind 1
  //   onMsgGetMediaForGroup            1045; the kind in word 5
  //   onMsgGetMediaProperties          1045; lookupMediaProperties(word 2)
  //   onMsgGetExtendedMediaProperties  9179; lookupExtendedMediaProperties(word 2)
  //   onMsgGetMediaContents (binary)   8255, answered empty; false
  bool onMsgGetLibraryAssignedMedia(MessageInfo* info);
  bool onMsgGetLibraryExportedMedia(MessageInfo* info);
  bool onMsgGetSpareMediaGroupChildren(MessageInfo* info);
  bool onMsgGetDriveChildren(MessageInfo* info);
  bool onMsgGetMediaForGroup(MessageInfo* info);
  bool onMsgGetMediaProperties(MessageInfo* info);
  bool onMsgGetExtendedMediaProperties(MessageInfo* info);
  bool onMsgGetMediaContents(MessageInfo* info);
  // Adds to the reply open on this thread one record per medium of the
  // list KIND: 1 the medium in drive ENTITYID (then its offline reason
  // 9584), 2 the identified then the unidentified media of library
  // LIBRARYID, 6 its assigned and 7 its exported media, 3, 4 and 8 to 12 the
  // media of group ENTITYID.  Each record begins with 2250; no row-end
  // element.  INFO's properties flag sends the brief forms (the general
  // elements, then each medium's properties for the list and group kinds),
  // its requester value 13 the status elements of library media and a
  // second 8262 of exported media.  True, also when a list cannot be read
  // (nothing added); false, nothing added, for any other kind (logged) or
  // an id that does not fit.  The unnamed values are not read.
  // REQUIRES: a reply is open on this thread.
  bool lookupMedia(MessageInfo* info, unsigned long kind, unsigned long, unsigned long, unsigned long libraryId,
                   unsigned long entityId);
  // The elements every list kind but the drive's opens a medium with: 2250,
  // the storage policy elements when a copy holds its data, the spare group
  // elements when it is in one, and 9140.
  void addGeneralMediaItems(const MediaInfoForGUI* medium);
  // The medium's description (8158 pieces) and the status text of its first
  // side, and of its second when ATTRIBUTES (display bits) has one; nothing
  // when the medium cannot be read (logged).
  void addMediaStatus(int mediaId, unsigned long attributes);
  // The properties of the medium, ending with the row-end element 1: true.
  // False when its media row cannot be read after its basic elements were
  // sent (no sides, no row end), or its id does not fit.
  bool lookupMediaProperties(unsigned long mediaId);
  // The sides and jobs on the medium, one row-end element 1 per job, then
  // when a side was read its totals, its retention end and the row-end
  // element 2.  False when the contents procedure failed (logged), with what
  // was read still in the reply.  Readable by any user who reaches it.
  bool lookupExtendedMediaProperties(unsigned long mediaId);
  // The display pair of backup level BACKUPLEVEL of agent type APPTYPEID in
  // LOCALE into ITEM: 1; 0 when ITEM is null.  Unknown levels: empty name.
  int getBackupLevelItem(int appTypeId, int backupLevel, unsigned long locale, IdNameItem* item);
  // Adds nothing: false.
  bool lookupMediaContents(unsigned long, unsigned long);
  // The search (8257): the medium whose barcode (word 2 is 0) or unique id
  // is the text at byte 8 after the words: 2250 and its properties; none:
  // one row-end element 1.  True.
  bool onMsgSearchMedia(MessageInfo* info);
  // The media holding the data of the jobs of the job id text at byte 272
  // after the words (ids joined by commas, each cut to 11 characters), of
  // the copy word 2 (else the copy named by the text at byte 16 of storage
  // policy word 3) (8254): one record per medium closed by a row-end
  // element 0; a single one for an empty job id text; none when the storage
  // policy manager fails (logged).  The job list is built as a document, so
  // an id's characters never change its form.  True unless word 2 or 3 does
  // not fit an id.
  bool onMsgGetMediaForJob(MessageInfo* info);
  // The erasable media of library word 2 (1126), each closed by a row-end
  // element 0; the media a drive (word 2) can use by its recording format
  // (1142), cleaning, WORM and deprecatable media left out, then one row-end
  // element 0.  The lookups read only their second value; true.
  bool onMsgGetErasableMediaList(MessageInfo* info);
  bool onMsgGetMediaListByDriveRecFmt(MessageInfo* info);
  bool lookupErasableMediaList(unsigned long, unsigned long libraryId);
  bool lookupMediaListByDriveRecFmt(unsigned long, unsigned long driveId);
  // The raw media prediction: each element 2052 runs one prediction
  // (apiRawMediaPredictionV5_9) with the last values of the scope (8521),
  // copy precedence (4092), time range (8382, 8381), mode (8193) and
  // application (2106) seen before it.  No reply; true, false when an
  // element does not fit the request (the elements after it are not read).
  bool onMsgMediaPrediction(MessageInfo* info);
  // 0x0d00064f: TEXT (an EVGui::GetMediaByJobReq) becomes an
  // EVGui::GetMediaByJobResp: the media holding job field 2's data (field 1
  // selects the copy), error code 1; on a failure error code 0 and the
  // reason (a job id that does not fit: 0x23000730).  True when the code is
  // not 0.  TEXT is left empty when the answer cannot be serialized.
  bool onMsgGetMediaByJob(MessageInfo* info, std::string& text);
  // The media contents listing of the command-line media listing tool,
  // called by the host with TEXT (a MediaManager::QGetMediaContentsReq) and
  // its SEQUENCE: TEXT becomes a MediaManager::QGetMediaContentsResp, the
  // jobs on the media named by barcode or holding the given jobs of a copy,
  // with each job's chunks and their unwrapped keys when asked.  The user
  // must manage the central server (checked before anything is read).
  // Returns 0, the code of the failure the answer reports, or 1 when the
  // answer cannot be serialized.
  int onMsgGetMediaContents(std::string& text, unsigned long sequence);

  // storage/EvMediaMgr_GlobalStoragePools.cpp (and _details.cpp): the global
  // storage pools (0x0d1d6114) and a global storage pool's details
  // (0x0d87f245) in XML, with the readers SetLibraryDeviceInfo,
  // SetLibraryListWithDetails and SetDDBEngines
  // (EvMediaMgr_GlobalStoragePools.h).  Neither writes a row; both show
  // what the procedures' user filters let the user see.  A pool id of the
  // request that does not fit a 32-bit id is refused (0x23000730), nothing
  // read.  Both build the whole answer and serialize it once: the reply,
  // or after any failure the generic response alone (-1 and a text in the
  // request's locale); 0 always, TEXT empty when nothing serialized.
  long onMsgGetGSPStoragePools(MessageInfo* info, std::string& text);
  long onMsgGetGSPStoragePoolDetails(MessageInfo* info, std::string& text);

  // storage/EvMediaMgr_MountPaths.cpp (and _*.cpp): the mount paths of disk and
  // cloud libraries: lists, properties, device paths, called by the host by
  // name, and device information (an XML request of the dispatcher); and
  // whether a library has a shared mount path, which the media agent views
  // ask.  None of these writes a row.
  //
  // The binary get handlers begin their reply (type below), add the
  // lookup's elements, end the reply and return the lookup's result.  A
  // parameter word naming an id (library word 2 and media agent word 4 of
  // the list, mount path word 3 of the properties, word 2 of the device
  // paths) that does not fit a 32-bit id is refused with a plain failure
  // reply (0x23000730), nothing read.  Texts are in the request's locale.
  //   onMsgGetMountPaths               8084; the summary page 8084 of word 2;
  //                                    lookupMountPaths(info, word 1, word 2,
  //                                    word 4, word 3); always true
  //   onMsgGetMountPathProperties      8080; lookupMountPathProperties(words
  //                                    1 to 3); always true
  //   onMsgGetDevicePathsForMountpoint 9145; lookupDevicePathsForMountPoint(
  //                                    words 1, 2); its result
  bool onMsgGetMountPaths(MessageInfo* info);
  bool onMsgGetMountPathProperties(MessageInfo* info);
  bool onMsgGetDevicePathsForMountpoint(MessageInfo* info);
  // The mount paths of LIBRARYID reached by MEDIAAGENTID (0: any) when
  // LIBRARYTYPE is 3 or 10, nothing for another type: per mount path its
  // element 8085 and facts, its device (8409, 9147) and, without INFO's
  // properties flag, its space, status group and one media agent element
  // 2048 with its job 2180 per media agent, closed by a row-end element 1;
  // with the flag its property block (lookupMountPathProperties) closes it
  // instead.  A mount path named "KVDiskFolder" is left out; a read that
  // fails reduces the reply (logged).  PASSON goes to the property blocks,
  // which do not read it.  Always true.
  bool lookupMountPaths(MessageInfo* info, unsigned long passOn, unsigned long libraryId, unsigned long mediaAgentId,
                        unsigned long libraryType);
  // The property block of MOUNTPATHID: description, space, writers, the
  // Centera clusters (type 1) or the device with its controllers (types 2,
  // 4, 5, 7, 9), the status group, credential, single-instance flag and the
  // deduplication engines on it (800-byte records 9623), ending with a
  // row-end element 1 (alone when the mount path cannot be read).  The two
  // unnamed values are not read.  Always true.
  bool lookupMountPathProperties(unsigned long, unsigned long, unsigned long mountPathId);
  // One 2,848-byte record 9146 per device path of MOUNTPATHID, the storage
  // pool type 9813 of its library, its cloud storage record 9861 when it
  // has one, and a row-end element 1: true.  False after a failed read
  // (logged), without the row-end element.  The unnamed value is not read.
  bool lookupDevicePathsForMountPoint(unsigned long, unsigned long mountPathId);
  // True when a mount path of LIBRARYID has type 2 (shared); false
  // otherwise, also when the list cannot be read (logged).
  bool checkForSharedMountPath(unsigned long libraryId);
  // 0x0d1dd520 (EvMediaMgr_MountPaths_deviceInfo.cpp): TEXT, an
  // EVGui::GetDeviceInfoForMPWCReq, becomes an EVGui::GetDeviceInfoForMPWCResp:
  // the mount path's name, type and flags, its library (the library space
  // document, which replaces TEXT on its way), its device's vendor, its
  // credential, one record per device path (a user name template is filled
  // with the path's credential for a device whose third value after its
  // path lies within 2 to 1,000) and, for a device of vendor 400, its cloud
  // storage settings.  Any failure (unreadable request, an id that does not
  // fit, no mount path or device, a device path without its drive pool, a
  // failed read) makes TEXT the KVGui::GenericResp -1 with the reason.
  // Returns 0.
  long onMsgGetDeviceInfoForMPXML(MessageInfo* info, std::string& text);
  // Scale-out nodes (EvMediaMgr_MountPaths_scaleOut.cpp), XML requests the
  // host calls by name; TEXT is answered in place.
  // The appliance summary: TEXT (an EVGui::GetScaleOutAppliancesNodesReq)
  // becomes an EVGui::GetScaleOutAppliancesNodesResp with one record per
  // node of the appliance type (0 means 1) that the user may see and whose
  // disks, library, storage pool, client, online state, storage policy and
  // hardware document can be read (a node that fails a step is left out,
  // logged).  The request's user must be the request's own (0 or the user
  // under way, else refused).  False, TEXT
  // left as it was, for an unreadable request, no user or another user;
  // false when the response cannot be written.
  bool onMsgGetScaleOutApplianceSummaryInfo(MessageInfo* info, std::string& text);
  // The storage health of one node: TEXT (an
  // EVGui::GetScaleOutStoragePoolNodeInfoReq) becomes an
  // EVGui::scaleOutStoragePoolResp: hardware summary, one record per
  // configured disk, the nodes and disks states and the processor and
  // memory load, with the error object (44023 unreadable request or
  // document, 259 hardware row, 262 disk list, 261 a node's host row).
  // True only when written with error code 0.
  bool onMsgGetScaleOutStorageHealthInfo(MessageInfo* info, std::string& text);
  // Mount path operations (EvMediaMgr_MountPaths_operation.cpp), XML
  // requests the host calls by name.  Both change state, so both need the
  // administer right on every library of their mount path (the library
  // guard of each, then LibraryAccessScope's check of the mount path); the
  // library named in the request grants nothing.  A mount path id that does
  // not fit 32 bits is refused.  A refusal sends and stores nothing.
  // The operation: TEXT (an EVGui::MountPathOperationReq) becomes an
  // EVGui::GenericResp; operation 1 asks the mount path's media agent to
  // refresh its space information (0x23001215 and the platform's code, -1
  // when it gave none, on failure), other operations do nothing (0).  An
  // unreadable request: -1, 0x23000452.  Returns the answer's code.
  long onMsgDoMountpathOperation(MessageInfo* info, std::string& text);
  // The extended properties: TEXT (a MediaManager::SetMountPathExtendedPropsReq)
  // is stored as the JSON document {"Pwd", "User", "VDiskVol"} (the password
  // sealed, empty when none) in the mount path's property
  // "MountPathExtendedProps".  TEXT is left with the password sealed and the
  // names converted to ids; no answer document.  True when stored; false on
  // a refusal, a user name over 2,047 or a sealed password over 1,023
  // characters, or a failed store.  The clear password reaches no log.
  bool onMsgSetMountPathExPropsReq(MessageInfo* info, std::string& text);

  // storage/EvMediaMgr_MoveChecks.cpp (and _ddb.cpp, _configMove.cpp): the checks
  // before a mount path or deduplication partition move, called by the host
  // by name with the request text (replaced by the answer) and the
  // request's sequence number.
  // The media agents that reach a mount path, each with the path under
  // which it sees it, and the mount path's library; a failure is the
  // generic response (-1 and a text).  Returns 0.
  long onMsgGetMountPathMoveMediaAgentInfo(std::string& text, long long sequenceNumber);
  // Whether the mount path move of the request's first move may run: the
  // answer's code 0, or -1 and the text of the first check refused.
  // Returns 0.
  long onMsgMountPathMovePrerequisiteChecks(std::string& text, long long sequenceNumber);
  // Whether a deduplication database move runs on a copy (entity type 18)
  // or store (115): 0, or -1 with the error part filled.
  long onMsgIsDDBMoveJobRunning(std::string& text, long long sequenceNumber);
  // The ordered prerequisite checks of a partition move and, when the
  // request asks for it, the configuration-only move.  One check runs at a
  // time (ddbMoveKeyLock).  1 when an answer was written, 0 when the check
  // ended by an exception (an unreadable request).
  long onMsgGetDDBMovePrerequisiteChecks(std::string& text, long long sequenceNumber);
  // RUNNING: a reconstruction job of COPYID works on SUBSTOREID: 0 or -1.
  int isDDBReconstructionRunningForPartition(int subStoreId, int copyId, bool& running);
  // Moves the partition of REQUEST to its target in the database alone;
  // true when written, committed and its flags cleared, else false with
  // RESPONSE's error part saying why.
  bool DbUpdateForConfigMove(MediaManager::CanDDBMoveRunReq request, MediaManager::CanDDBMoveRunResp& response,
                             long long sequenceNumber);
  // The DDB backup subclient of a media agent that hosts partitions without
  // one, made only when WHO manages that media agent: 0 or -1.
  int createDDBSubClientForDDBBackup(const mm::request::Identity& who, int mediaAgentId, long long domainId,
                                     DBtran* tran);
  // Asks for the deletion of the media agent's DDB backup subclient: 0 or -1.
  int deleteDDBSubClientForMA(int mediaAgentId, DBtran* tran);

  // storage/EvMediaMgr_StoragePools.cpp (and _status.cpp, _details.cpp,
  // _nodes.cpp): the storage pool list (0x769697bf) and a storage pool's
  // details (0x0db6a1fd) in XML, and the status, reason, number and size
  // texts the storage pool and library views share.  Neither request
  // writes a row; both show what the user may see (the pools through
  // SecVisibleStoragePools, a node's library through canSeeLibrary).  A
  // pool named by its client group (details field 1) is read unfiltered.
  // Both build the whole answer and serialize it once: the reply, or after
  // any failure the generic response alone (-1 and a text in the request's
  // locale); 0 always, the text empty when nothing serialized.
  long onMsgGetStoragePoolList(MessageInfo* info, std::string& text);
  long onMsgGetStoragePoolDetails(MessageInfo* info, std::string& text);
  // The status text of a pool with ONLINE of TOTAL controllers online, in
  // LOCALE: online, with the detail text of KIND (1 to 4: how many of how
  // many are offline) when ONLINE < TOTAL; or offline, with the reason of
  // GetOfflineReason in parentheses unless it is empty or the text of
  // 0x230006AE but for case.  Keeps no state; any thread.
  static void GetStoragePoolStatus(int online, int total, int libraryReason, int mountPathReason,
                                   int mediaAgentReason, int locale, std::string& status, int kind);
  // The text of the first positive reason (library, mount path, media
  // agent) in LOCALE; "" when none is positive.
  static void GetOfflineReason(int libraryReason, int mountPathReason, int mediaAgentReason, int locale,
                               std::string& reason);
  // NUMBERS becomes the atoi of each part of TEXT between DELIMITERs (a
  // one-character delimiter; an empty part gives 0, a trailing delimiter
  // a last 0); empty for an empty TEXT.
  static void SplitNumbersInString(std::string text, std::string delimiter, std::vector<int>& numbers);
  // The bytes of a size text such as "1.5 GB" (the unit found anywhere,
  // case-sensitive, PB first; none: bytes), truncated toward zero.
  static long long GetDataSizeBytes(std::string text);
  // "%.2f" of BYTES in the largest unit it exceeds, "Bytes" when none.
  static std::string GetDataSizeString(double bytes);

  // storage/EvMediaMgr_SummaryPage.cpp: the summary page that opens the get reply
  // of a storage entity, built by the summary procedure of the entity's
  // kind for the requesting user in the request's locale.
  //
  //   begin(1046, seq, connection, true);
  //   GetMMSummaryPage(info, 1046, drivePoolId, 0);  // result ignored
  //   ... the reply's own elements, end
  //
  // TYPE selects the procedure: 1021 the media agents; 1043 media agent ID,
  // or every library when ID is 0; 1044 library ID, its media when FLAG is
  // not 0, else its tape library summary; 1046 drive pool ID; 1090 drive
  // ID; 1091 media group ID; 1114 the movement actions of policy ID; 1115
  // the movement policies; 1129 container ID; 1139 the shelf libraries;
  // 1143 the exports of library ID; 1144 the slots of library ID of slot
  // type FLAG (0: every slot); 8054 the assigned and 8245 the exported
  // media of library ID; 8084 disk library ID.  Only 1043, 1044 and 1144
  // read more than ID, and 1021, 1115 and 1139 ignore ID.  A summary of a
  // whole kind (1021, 1043 with ID 0, 1115, 1139) counts only the entities
  // the requesting user may see.
  // Adds to the reply open on this thread, when the procedure returns a
  // text, element 9310 (the text behind "<?xml version='1.0'
  // encoding='utf-8' ?>", no NUL, length its byte length) and element 9311
  // (the 32-bit status 0); nothing when the text is empty.  True then, and
  // for a type not listed (one debug line, nothing added); false, nothing
  // added, when the message framework cannot start ("VLMessageBase init
  // failed", tried again by the next call) or the procedure fails ("Failed
  // to get DB data: %s").
  // REQUIRES: INFO is the request under way; a reply is open.
  bool GetMMSummaryPage(MessageInfo* info, unsigned int type, unsigned int id, unsigned int flag);
  // The same procedures for TYPE 1044 (by FLAG), 1046, 1090 and 8084 only,
  // writing the declaration and the text into XML instead of the reply (any
  // earlier content replaced); adds no element.  True, XML left as it was,
  // when the text is empty or the type is another (one debug line).  False,
  // XML left as it was, when the framework cannot start (this operation
  // starts it once of its own) or the procedure fails.
  bool GetMMSummaryPageXML(MessageInfo* info, unsigned int type, std::string& xml, unsigned int id,
                           unsigned int flag);

  // mediaagents/EvMediaMgr_IndexCacheControl.cpp (and _profiles.cpp, _bridges.cpp):
  // index caches and their profiles.  The properties reply (9103) of the
  // index cache of word 2, called by the host by name: its name, switch,
  // state, cleanup, thresholds, pool retention and access paths; an unknown
  // cache gives the three not-found elements.  True, except when the pool
  // cannot be read (the reply then ends after the cache elements); a word 2
  // that does not fit an id is refused with a plain reply.
  bool onMsgGetIndexCacheProperties(MessageInfo* info);
  // REQUIRES: CACHEID fits a 32-bit id.  Adds the elements to the open
  // reply; the second argument is not read.
  bool lookupIndexCacheProperties(MessageInfo* info, unsigned long, unsigned long cacheId);
  // The index cache control request (message type 172), called by the host
  // by name and by the catalog profile bridge.  Needs the right to manage
  // the central server's storage configuration, asked before the first
  // element (refused: alert and plain failure reply, false).  Walks the
  // elements: value elements change the current index cache at once and
  // keep their values; the operation element runs profile creation (155,
  // 159), removal (157, 161) or renaming (158, 160); the first failure
  // answers one failure reply and ends the request; otherwise the success
  // reply carries the last operation code (0 without one).  A walk cut
  // short answers 0x23000707 with the element's type.  Returns the result of
  // the reply sent; false for a closed browser session (no reply).
  bool onMsgIndexCacheControl(MessageInfo* info);
  // The XML bridges (0x01000bc8, 0x01000bca): TEXT is read, the binary
  // request built from it on a copy of INFO's context is handed to
  // onMsgIndexCacheControl / onMsgMediaAgentControl, whose replies answer;
  // TEXT stays as it came.  An unknown operation name sends nothing; a
  // request that does not fit the forwarded body, names a number past 32
  // bits or whose credential cannot be sealed on the caller's session is
  // refused with an operation reply and not forwarded.
  void onMsgSetCatalogProfileReq(MessageInfo* info, std::string& text);
  void onMsgSetMediaAgentIndexCacheReq(MessageInfo* info, std::string& text);

  // mediaagents/EvMediaMgr_MediaAgentControl.cpp (and _elements.cpp, _actions.cpp,
  // _properties.cpp, _renames.cpp, _document.cpp): the media agent control
  // request, called by the host by name (binary; the XML media agent index
  // cache request is turned into it).  It walks the elements, records
  // values, runs the access checks and element actions as it meets them and
  // each operation element on the values before it: set properties (15,
  // 113), client renames (1, 2, 8, 9, 14; also after set properties),
  // device detection (58) and operating-system scan (71).  After the walk
  // it applies the client property document, sends the request's alert when
  // it holds a text, answers the final operation reply and writes the audit
  // record when it holds a parameter.  Rights: the manage right on each
  // media agent changed (its guard passed in the local domain, asked again
  // at the change for one not guarded), the manage right on a client renamed
  // or given registry keys that is not a guarded media agent.  Index cache
  // settings: the profile step of operations 156 and 162, then after every
  // operation the online state, index cache selection and path, retention
  // and thresholds, catalog migration or directory tool runs, network retry
  // settings (_profile.cpp, _online.cpp, _indexcache.cpp, _retention.cpp,
  // _migration.cpp).  A walk cut short answers 0x23000707.
  // Returns the result of the last operation reply sent; false after a
  // refusal (plain reply), a closed browser session (no reply) or when none
  // was sent.
  bool onMsgMediaAgentControl(MessageInfo* info);
  // Copies the retention settings of the index cache CACHEID (its pool's
  // ageing days, its cleanup percentage and free-space thresholds) onto
  // every regular access path of CLIENTID as local values: 0, also for a
  // client without one; -1 when the cache, its pool or the list cannot be
  // read; the code of the first failing write (the loop stops there).  TRAN
  // is not used.
  int copyIndexRetentiontoAP(int clientId, int cacheId, DBtran* tran);
  // FOUND: the index cache CACHEID has a catalog server other than
  // CLIENTID, and CLIENTID's first regular access path (list order) whose
  // client is not that server is returned in ACCESSPATHID and ACCESSPATH;
  // otherwise the outputs are untouched.  0, or -1 when the cache or the
  // list cannot be read.  TRAN is not used.
  int isCatalogProfileEnabled(int cacheId, int clientId, bool& found, int& accessPathId, IdxAccessPath_t& accessPath,
                              DBtran* tran);
  // Creates the default index configuration of the media agent ITEM->id: a
  // pool "IDXPOOL_NAME_CHECK_<id>" with an enabled cache "INDEXCACHE_<id>",
  // then its access path at the media agent's index cache directory (client
  // property).  False, logged, when either request fails.
  bool addIndexTableEntries(IdItem* item);

  // mediaagents/EvMediaMgr_MediaAgentInfo.cpp (and _properties.cpp, _indexCache.cpp,
  // _children.cpp, _catalog.cpp): media agents in binary get replies.  Each
  // handler begins its reply, calls its lookup and ends the reply, returning
  // the lookup's result; an id word that does not fit a 32-bit id is refused
  // first (plain failure reply).  Nothing here writes a row.
  //   1021 onMsgGetMediaAgents           lookupMediaAgents(info, words 1, 2, 3)
  //   8091 onMsgGetMediaAgentProperty    lookupMediaAgentProperties(info, word 1, word 2)
  //   1043 onMsgGetMediaAgentChildren    lookupMediaAgentChildren(info, word 1, word 2)
  //   1106 onMsgGetCompatMediaAgentList  lookupCompatMediaAgents(words 2, 3, 1)
  //   1108 onMsgGetMediaAgentsForMagLib  lookupMediaAgentsForNonMagLib(word 2, word 1)
  //   8093 onMsgGetMediaAgentPropertyFromClient: an empty reply, true
  //   9429 onMsgGetCatalogServers        lookupIndexCacheProfiles(info, word 1)
  bool onMsgGetMediaAgents(MessageInfo* info);
  bool onMsgGetMediaAgentProperty(MessageInfo* info);
  bool onMsgGetMediaAgentChildren(MessageInfo* info);
  bool onMsgGetCompatMediaAgentList(MessageInfo* info);
  bool onMsgGetMediaAgentsForMagLib(MessageInfo* info);
  bool onMsgGetMediaAgentPropertyFromClient(MessageInfo* info);
  bool onMsgGetCatalogServers(MessageInfo* info);
  // The media agents the user may see, one row each (several procedure rows
  // of one media agent give one), after the summary page when WORD2 is 0;
  // with WORD2 not 0 only those the visibility check leaves for the
  // capability words WORD2 and WORD3, each with its visible bits.  The
  // request's properties option puts each media agent's properties block in
  // place of the rest of its row, the children option adds its libraries.
  // True when the list was read to its end (also after a failed read,
  // logged); false when the browser session is closed (nothing added) or a
  // power-management read failed (the list stops there).
  bool lookupMediaAgents(MessageInfo* info, unsigned long word1, unsigned long word2, unsigned long word3);
  // The properties block of MEDIAAGENTID, closed by a row end; false, the
  // block ended early without a row end, when its version cannot be read.
  bool lookupMediaAgentProperties(MessageInfo* info, unsigned long word1, unsigned long mediaAgentId);
  // The libraries of the media agent (lookupLibraries(info, WORD1, id, 0, 0, -1)).
  bool lookupMediaAgentChildren(MessageInfo* info, unsigned long word1, unsigned long mediaAgentId);
  // The drive pools of DOMAINID whose media agents can take over the work of
  // DRIVEPOOLID, or with DRIVEPOOLID 0 of STORAGEPOLICYID's drive pool (then
  // also the format 10001 and a shared mount path are required): four
  // elements per admitted pool, no row end.  False when the formats or the
  // pools cannot be read.
  bool lookupCompatMediaAgents(unsigned long drivePoolId, unsigned long storagePolicyId, unsigned long domainId);
  // The media agents of LIBRARYID, each with its master drive pool, drive
  // pool and a row end.  True.
  bool lookupMediaAgentsForNonMagLib(unsigned long libraryId, unsigned long word);
  // The same list once per shared mount path of the library; with none and
  // LISTALL, once.  True.
  bool lookupMediaAgentsForMagLib(unsigned long libraryId, unsigned long unused, bool listAll);
  // The update information of CLIENTID with a result {1; ""} and a row end;
  // false, nothing added, when the installation cannot be focused.
  bool lookupMediaAgentPropertiesFromClient(MessageInfo* info, unsigned long word1, unsigned long clientId);
  // Index cache profiles: every one ({server}, {profile}, {index cache}, row
  // end), the server profiles or the file-system share profiles ({profile},
  // row end).  INPUT is handed to the query, which does not read it.  True.
  bool lookupIndexCacheProfiles(MessageInfo* info, unsigned long input);
  bool lookupCatalogServers(MessageInfo* info, unsigned long input);
  bool lookupFileSystemShare(MessageInfo* info, unsigned long input);

  // mediaagents/EvMediaMgr_MediaAgentSettings.cpp (and _set.cpp, _moves.cpp,
  // _cloudPower.cpp, _fsAgent.cpp, _wakeup.cpp): the settings of one media
  // agent in XML, its NFS cache, the power management settings of a media
  // agent that is a cloud virtual machine, the file-system agent of a
  // media agent's client and the wake-up of the entity extraction service
  // (both reached by the host through adapters reading parameter words).
  // Every change asks the manage right on the media agent first; ids that
  // do not fit 32 bits are refused, never cut; outside calls run with no
  // write transaction open.
  //
  // 0x1e5e4d0f: TEXT (an App::GetNFSCacheInformationReq) becomes an
  // App::GetNFSCacheInformationResp: status 0 with the cache (none for a
  // media agent without one), or -1 with a text.  Returns 0.
  long onMsgGetNFSCacheInfo(MessageInfo* info, std::string& text);
  // 0x1e38c282: stores the NFS cache settings of an
  // App::UpdateNFSCacheInformationReq in one transaction, committed at once
  // when the directory did not change, else only once the work queue took
  // the new directory (token 25).  TEXT becomes an
  // App::UpdateNFSCacheInformationResp (0, or -1 with a text).  Returns 0.
  long onMsgSetNFSCacheInfo(MessageInfo* info, std::string& text);
  // 0x1e2fe3c8: applies an App::SetMediaAgentPropertiesReq: the settings
  // that differ from the stored ones in one transaction, then, after its
  // commit, the index cache and logs cache moves (catalog migration jobs,
  // their ids in response field 3), then one audit record of the changes.
  // TEXT becomes an App::SetMediaAgentPropertiesResp (never empty).
  // Returns 0.
  long onMsgSetMediaAgentInfoXML(MessageInfo* info, std::string& text);
  // The power management settings of a cloud virtual machine (host call):
  // TEXT, an EVGui::SetCloudVMManagementInfoReq, becomes an
  // EVGui::GenericResp (no field on success).  The MMPowerMgmtHost row and
  // the media agent's bit 0x8000 change in one transaction; the power status
  // refresh and the registry key request follow its commit.  True only when
  // the settings were stored and the answer serialized.
  bool onMsgSetCloudVMManagementInfoReq(MessageInfo* info, std::string& text);
  // Wakes the entity extraction service of the content analyzer client
  // CONTENTANALYZERCLIENTID (one wake-up message through CKvNetwork, every
  // step timed out at 180): 0 when woken, the reply's status when it is
  // not 0, -1 when the client's host name, the attach, send or receive
  // failed or the reply was of another type.
  int doEEWakeup(int contentAnalyzerClientId);

  // mediaagents/EvMediaMgr_MediaAgentViews.cpp (and _lists.cpp, _mediaAgents.cpp,
  // _cloudPower.cpp): media agents in XML: one media agent, lists of media
  // agents, the storage policy copies a media agent serves, the media agents
  // request (scale-out candidates or full information) and the power
  // management of media agents that are cloud virtual machines.  Only the
  // power operation changes anything (the machine's power, through
  // platform/effects), and only for a user who may manage the media agent.
  // Ids of requests that do not fit 32 bits are refused, never cut.
  //
  // 0x0de2a2ad: TEXT (an EVGui::GetMediaAgentInfoWCReq naming a client)
  // becomes an EVGui::GetMediaAgentInfoWCResp with the media agent's record,
  // or a KVGui::GenericResp (-1: 0x230001e3 unknown client, 0x230008b0 no
  // media agent).  Returns 0.
  long onMsgGetMediaAgentInfoXML(MessageInfo* info, std::string& text);
  // 0x0d834cbd: the media agents a mount path may still be shared with;
  // 0x0dd76ef7: the media agents of a library named by id (above 0) or by
  // name; both for the requesting user.  TEXT
  // becomes an EVGui::GetMediaAgentListWCResp, or a KVGui::GenericResp (-1)
  // alone when a read fails, even part way.  Return 0.
  long onMsgGetMediaAgentListXML(MessageInfo* info, std::string& text);
  long onMsgGetMediaAgentListForLibraryXML(MessageInfo* info, std::string& text);
  // 0x0df27945: the media agents of the data paths of a subclient; TEXT
  // becomes an EVGui::GetDataPathMAResp holding the references read so far
  // (never a generic response).  False when anything failed.
  bool onMsgGetDatapathMediaAgents(MessageInfo* info, std::string& text);
  // The Robo list (host call): the media agents the requesting user may see,
  // a client id repeated on consecutive rows once; TEXT becomes an
  // EVGui::GetMAListForRoboResp with what was read.
  void getMediaAgentsForRobo(MessageInfo* info, std::string& text);
  // 0x1e01fa09: TEXT (an App::GetStoragePoliciesForMediaAgentReq) becomes an
  // App::GetStoragePoliciesForMediaAgentResp, one entry per copy the media
  // agent serves, or a KVGui::GenericResp (0x2300025f with the data-access
  // code for an unknown media agent, -1 for a failed read).  Returns 0.
  long onMsgGetStoragePolicyInfoAssociatedToMA(MessageInfo* info, std::string& text);
  // 0x1e9a84f3: TEXT (an App::GetMediaAgentsRequest) becomes an
  // App::GetMediaAgentsResponse: kind 1 the scale-out candidates, kind 0 the
  // full information; failures carry error code 1.  The user is the
  // request's header user, which must be the user under way (the current
  // user when no request is under way); a header without a user gets that
  // user written into it.  True when the chosen reader succeeded.
  bool onMsgGetMediaAgentsXML(std::string& text);
  // The two readers of the media agents request, the header's user and the
  // Domion already completed; each fills RESPONSE and returns true, or
  // writes error code 1 and a text into its App::GenericResp and returns
  // false (records appended before stay).
  bool onMsgGetMediaAgentsForScaleoutConfiguration(App::GetMediaAgentsRequest*& request,
                                                   App::GetMediaAgentsResponse*& response);
  bool onMsgGetMediaAgentsInfo(App::GetMediaAgentsRequest*& request, App::GetMediaAgentsResponse*& response);
  // The power management state of media agent CLIENTID into INFO; MANAGED
  // set from the MMPowerMgmtHost row's managed bit when it has one.  False,
  // logged, when a row it needs cannot be read (fields set before stay).
  bool GetCloudVMPowerManagementInfoForMA(int clientId, App::CloudVMPowerManagementInfo& info, bool& managed);
  // Host calls: TEXT (an EVGui::GetCloudVMManagementInfoReq) becomes an
  // EVGui::GetCloudVMManagementInfoResp (state, managed flag, the cloud
  // controllers) or an EVGui::GenericResp (261, 0x3e000040); TEXT (an
  // EVGui::CloudVMPowerManagementOperationReq) runs operation 0 or 1 through
  // the cloud power control for a user who may manage the media agent and
  // becomes an EVGui::GenericResp; the attempt is audited.  False when TEXT
  // does not read (left as it was) or the answer does not serialize (empty).
  bool onMsgGetCloudVMManagementInfoReq(MessageInfo* info, std::string& text);
  bool onMsgCloudVMPowerManagementOperationReq(MessageInfo* info, std::string& text);

  // dedup/EvMediaMgr_DedupConfig.cpp (and _add.cpp, _complete.cpp,
  // _dependentPolicy.cpp, _pairs.cpp): the deduplication configuration
  // request and the store add.
  // 0x0dd827c5: TEXT, an EVGui::ParallelDedupConfigReq, is handed to the
  // handler of its operation code (field 5), which writes its
  // EVGui::ParallelDedupConfigResp into TEXT; the entry answers itself
  // (error record 0 and the reason) a request that does not read, holds an
  // id that does not fit 32 bits, names a copy the user may not change
  // (every code but the lookup, 8) or an operation it does not serve.  It
  // returns the handler's result, 0 after a refusal, else 1.
  long onMsgParallelDedupControl(MessageInfo* info, std::string& text);
  // Operation codes 1 (a new store for the copy of field 3) and 15 (new
  // partitions of the store of field 8.1): checks the request, configures
  // the store, partitions and access paths, labels each new access path
  // folder on its media agent (MoveDir), creates the DDB subclients and, for
  // a store of a storage pool's policy, the dependent storage policy,
  // audits, stores the data interface pairs, and writes the reply (error
  // record 1, or 0 and the reason) into TEXT.  A failed add leaves the
  // database as it was: what its labels' calls committed (the store made,
  // or the partitions and the store's maintenance) is undone and the undo
  // kept; the copy and its policy stay.  STORENOTCREATED is set by the
  // failures that mean the store was not made; the undo does not depend on
  // it.  Returns 1 on success, else 0.
  // REQUIRES: no transaction of the request's own open on the thread.
  long onMsgAddSIDBStore(MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text,
                         bool& storeNotCreated);
  // The dependent storage policy of the storage pool's policy POLICYNAME
  // (id POLICYID): "<POLICYNAME>_<text 0x42000085>" with its primary copy
  // "Primary", which uses the pool's deduplication and encryption, the
  // creator's rights for USERID and an audit record, all in TRAN, which the
  // caller started and commits or rolls back by the result.  True when it
  // was created or its creation is switched off
  // ("MMS2_CONFIG_DONOT_CREATE_DEPENDENT_SP_FOR_STORAGE_POOL" 1); false with
  // ERROR, the reason in LOCALE, otherwise.
  bool createArchiveGroupDependentGDSP(std::string policyName, int policyId, unsigned long locale,
                                       unsigned long userId, DBtran& tran, std::string& error);
  // The data interface pairs of a store just added: TEXT, the request as
  // the add serialized it (left unchanged), pairs each data-path media agent
  // of field 10 with each of the store's media agents that names a data
  // interface, stores the pairs and audits them.  False when TEXT or the
  // pair message cannot be read or written, a data-path client cannot be
  // read, or the pairs or their record cannot be stored; INFO is not read.
  bool onMsgDataInterfaceConfig(MessageInfo* info, std::string& text);

  // dedup/EvMediaMgr_DedupStoreOps.cpp (and _lookup.cpp, _update.cpp): the store
  // lookup and update of the configuration request and the media agents for
  // deduplication databases.
  // 0x0d0003f7: TEXT, an EVGui::GetMAListOfWinAndUnixReq, becomes an
  // EVGui::GetMAListOfWinAndUnixResp: one record per media agent of the
  // procedure (consecutive rows of one media agent count once), error record
  // 1, or 0 and the reason (Domion 0: 0x16000003).  Returns 1 when code 1.
  long onMsgGetMAListOfWinAndUnixForSIDB(MessageInfo* info, std::string& text);
  // Operation code 8: the store of the copy of REQUEST field 3 (field 8.1,
  // 0: by the copy alone), its media agents and partitions and, for a store
  // that needs them, the silo restore media agents, written into TEXT as an
  // EVGui::ParallelDedupConfigResp.  Returns 1 when error record 1.
  long onMsgLookupSIDBStore(MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text);
  // Operation codes 3 and 14: the store of REQUEST field 8 (of the copy of
  // field 3) takes the request's settings, merged into the stored ones; its
  // partitions' flags and the thresholds of the index caches of the
  // partitions of field 9 follow, all in one transaction with the audit
  // record (0x54000073, written when something but the names changed).
  // REQUEST's store record becomes the reply's, with the values stored
  // before the update; the reply is written into TEXT.  After the commit, a
  // switched pruning bit is passed on to the store's engine (a read or a
  // call that failed fails the request).  Returns 1 when error record 1.
  // REQUIRES: no transaction open on the thread.
  long onMsgUpdateSIDBStore(MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text);
  // Asks the engine of store STOREID to start (ENABLE) or stop pruning when
  // one of its partitions' engines runs.  True when the engine took the
  // request, none runs, a partition's media agent is below release 16
  // (logged: the engine cannot be asked) or the engine did not take it (the
  // calls only inform: logged); false when a read failed (logged), or when
  // the request was stopped before a call (the store's switch no longer
  // says ENABLE, another writer having turned it after an earlier call, or
  // a right withdrawn).
  // REQUIRES: no transaction open.
  bool controlPruningAndDVStat(int storeId, bool enable);
  // Operation codes 4 and 9 (EvMediaMgr_DedupStoreOps_move.cpp): each
  // partition of REQUEST field 9 moves to the media agent it is listed
  // under, or to its new folder there; the tool updates its ICL and, in mode
  // 1 (field 6), a worker copies its data.  The reply (error record only:
  // 1, or 0 and the first failure) is written into TEXT once every worker
  // has ended.  Returns 1 when error record 1.  REQUIRES: no transaction
  // open on the thread.
  long onMsgAccesspathOperation(MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text);
  // The worker of a move: copies the partition of RECORD (its copy record)
  // with the tool, puts the partition back when that fails, and sets the
  // record's result (0, or -1).  Returns null.
  static void* EvSubmitSIDBCopy(void* record);
  // Puts the partition of RECORD back at its source path and, when its
  // media agent changed, its source hosts.  False when a host write failed
  // (logged, with an event).
  static bool rollbackChanges(void* record);
  // The store record of copy COPYID (store STOREID, 0: the copy's) into
  // RECORD, with its access paths; false with ERRORTEXT (at most
  // ERRORTEXTSIZE - 1 bytes) when a read fails.
  bool lookupSIDBInfoByCopy(int copyId, EVGui::IdxSIDBStore& record, char* errorText, int errorTextSize,
                            int storeId);
  // The media agents of store STOREID, each with its partitions in row
  // order, as field 2 of CONFIG; false with ERRORTEXT when the read fails
  // or the store has no partition.
  bool lookupSIDBSubStoreInfo(int storeId, EVGui::ParallelDedupConfig& config, char* errorText, int errorTextSize);
  // Appends the media agents a silo restore may go to, to FIRST and to
  // SECOND alike; COPYID is only logged.
  bool lookupSiloRestoreDestMAsByCopy(int copyId, MessageList& first, MessageList& second, char* errorText,
                                      int errorTextSize);
  // Host call: always true and fills nothing (no silo accessible media
  // agents are kept).
  bool lookupSiloAccessibleMAsByCopy(int copyId, MessageList& mediaAgents, char* errorText, int errorTextSize);
  // Host call: appends one EVGui::IdxAccessPath per access path of store
  // STOREID to ACCESSPATHS (a MessageList); false with ERRORTEXT when the
  // read fails (the records read stay).
  bool lookupAccessPathInfoBySIDB(int storeId, void* accessPaths, char* errorText, int errorTextSize);

  // dedup/EvMediaMgr_DedupMaintenance.cpp (and _reconstruction.cpp, _recovery.cpp,
  // _properties.cpp, _pruning.cpp): the maintenance of deduplication
  // stores: reconstruction jobs, partitions marked for recovery, engines
  // marked for resynchronisation, the pruning property, validate-and-prune
  // and on-demand pruning.  The right each needs is named in the area file.
  // 0x0c7d6120: TEXT, a TMMsg::DedupSyncTaskReq, becomes a TMMsg::
  // GenericResp: no field when the reconstruction job was submitted, else
  // -1 and the reason.  False after a failure or refusal; true on success
  // and when no partition needs a reconstruction.
  bool onMsgDedupSyncTask(MessageInfo* info, std::string& text);
  // 0x0d51930b: TEXT, an EVGui::IdxSIDBSubStoreOpReq, becomes an EVGui::
  // IdxSIDBSubStoreOpResp; operation 1 marks the partition for recovery
  // (code 0 and the success text, audited), other operations are answered
  // with no field once the request passed the checks.  False after most
  // failures (a reserved store: true).
  bool onMsgDedupOperationReq(MessageInfo* info, std::string& text);
  // 0x0d9c6d79: TEXT, an EVGui::SyncActiveDeduplicationEnginesReq, becomes
  // an EVGui::GenericResp: code 0 when the engines were marked (or the user
  // chose not to), -1 and the reason otherwise.  True when code 0.
  bool onMsgResyncActiveDedupeEngines(MessageInfo* info, std::string& text);
  // Host call: TEXT, an EVGui::SetDedupDatabasePropertiesReq, sets or
  // clears the store's pruning bit, records the delayed re-enabling, audits
  // and asks the store's engine to start or stop pruning; TEXT becomes an
  // EVGui::SetDedupDatabasePropertiesResp (code 0 when the flags changed, 1
  // and the reason otherwise).  Always true.
  bool onMsgSetDedupDatabasePropertiesReq(MessageInfo* info, std::string& text);
  // Sets (ENABLE non-zero) or clears the pruning bit 0x20000000 of store
  // STOREID in a transaction of its own.  True when committed.
  // REQUIRES: no transaction open on the thread.
  bool updateDedupDatabaseProperties(long long enable, int storeId);
  // Host call: TEXT, a MediaManager::ValidateAndPruneAgedDataReq, puts the
  // store under maintenance with reason 9 (validate and prune at the next
  // resynchronisation), audited.  0 with TEXT unchanged; -1 with TEXT a
  // MediaManager::QErrorMsg carrying the failure's message id and text.
  long onMsgValidateAndPruneAgedData(std::string& text);
  // Host call: TEXT, a MediaManager::InitiatePruningReq, is handed to the
  // media manager (KVMMmountPath::sendInitiatePruningReq); TEXT unchanged.
  // True when it was sent and accepted.
  bool onMsgInitiatePruningReq(MessageInfo* info, std::string& text);

  // dedup/EvMediaMgr_DedupReports.cpp (and _records.cpp, _information.cpp): the
  // deduplication reports, the information page of one store and the move
  // status of partitions, XML requests of the dispatcher that write nothing.
  // The reports answer the records of one procedure's rows; the user id of
  // the engine procedure is the requester's.  Texts are in the request's
  // locale.
  // The report entry (codes 0x0da829cf and 0x0d5d004f: engines; 0x0d8fb804
  // and 0x0dcea420: details; 0x0d1bdd3f and 0x0d3d96a1: partitions; any
  // other code: nothing, true).  False (logged) when the report failed.
  bool onMsgDedupReportReq(MessageInfo* info, std::string& text, unsigned long long code);
  // Each report: TEXT becomes its response and the result is true; the
  // engines and partitions read before a database error are answered.  A
  // request that cannot be read, a details read that fails and a partition
  // statistics text that does not parse return false with TEXT as it was;
  // a value of the request that does not fit 32 bits is refused with the
  // generic error response (false).
  bool lookupDDBEngines(MessageInfo* info, std::string& text);
  bool lookupDDBDetails(MessageInfo* info, std::string& text);
  bool lookupSubStoreInfo(MessageInfo* info, std::string& text);
  // 0x0dcf4495: TEXT becomes the store's EVGui::GetDedupDatabaseInformationResp,
  // or KVGui::GenericResp -1 with the text of the first step that failed (a
  // store the user does not see: 0x230001e3).  Returns 0.
  long onMsgGetDDBInformation(MessageInfo* info, std::string& text);
  // The storage policy and copy of the store STOREID (for callers outside
  // the library): 0, "" and 0 when they cannot be read (logged); the ids
  // without the name when only the policy cannot be read.
  void GetStoragePolicyInformationFromSIDBStore(int storeId, int& policyId, std::string& policyName, int& copyId);
  // 0x0d4a5886: TEXT goes unread to the move status procedure and becomes
  // its document behind an XML declaration, or empty when the procedure
  // fails or answers nothing.  False, TEXT as it was, only when the message
  // framework does not start.
  bool onMsgSidbSubStoreMoveStatus(MessageInfo* info, std::string& text);

  // movement/EvMediaMgr_MediaMovementControl.cpp (and _policy.cpp, _change.cpp,
  // _rules.cpp, _locations.cpp, _containers.cpp, _customers.cpp,
  // _schedules.cpp): the control requests of media movement, called by the
  // host by name, and the schedule view.  Each
  // answers one operation reply: at once on a failure or refusal (nothing
  // later in the request runs; earlier operations stay done), else after its
  // last element; each returns what sending that reply returned.
  // Policies: create (1), delete (2; 44 kills the running movement jobs
  // first), change (3), run now (98) and clone (115); success names the
  // policy (status 15).
  bool onMsgTmPolicyControl(MessageInfo* info);
  // Rules: create (1), delete every rule named so far (2), change (3).
  bool onMsgTmRuleControl(MessageInfo* info);
  // Export locations: add (1), remove (2), update (3); success carries the
  // location's id.
  bool onMsgExportLocationControl(MessageInfo* info);
  // Containers: add (1), delete the listed (2), update (3), empty (129),
  // move media (136), flag edit of the listed (9736); success carries the
  // container's id.
  bool onMsgContainerControl(MessageInfo* info);
  // Customer identifiers of the off-site vault service: create (16),
  // update (3), delete (2).
  bool onMsgHaulMarkCustomerIDControl(MessageInfo* info);
  // The rule of a policy from the rule item and SOURCES: created
  // (OPERATION 1) or changed (3, auditing a changed media status
  // criterion).  The rule id, or 0 with ERROR set (2 changes nothing).
  long performRuleControlFromPolicy(const tmRuleItem* item, std::list<tmSourceItem> sources, int operation,
                                    std::string& error);
  // Reads policy POLICYID: ENABLED from its flag / NAME (at most 512
  // characters and a NUL).  False when it cannot be read.
  bool isPolicyEnabled(unsigned long policyId, bool& enabled);
  bool getPolicyNameById(unsigned long policyId, char* name);
  // Clones policy SOURCEID as NEWNAME: 0 with NEWID, else the clone's code
  // with its text in ERROR (a 1,024-byte buffer).
  int cloneTMPolicy(unsigned long sourceId, char* newName, unsigned long& newId, char*& error);
  // Asks the job manager to kill the running movement jobs of POLICYID for
  // USERID: true when it took every kill.
  bool killJobsByHmPolicyId(int policyId, int userId);
  // Streams into the reply the caller has begun the Domion's time zone
  // (2627) and, per schedule not deleted nor hidden (flags 0x1, 0x80) whose
  // task is not of type 8: its time zone (2626), view record (2332), its
  // template (3809) when it names one above 10, and a row end (2052).  The
  // policy does not narrow the view.  False when the schedules cannot be
  // read (logged).
  bool onGetScheduleViewForPolicy(unsigned long policyId);

  // movement/EvMediaMgr_MediaMovementViews.cpp (and _byId.cpp, _actions.cpp,
  // _policies.cpp, _media.cpp, _places.cpp, _commands.cpp): the media
  // movement lookups and the action and history commands, all called by the
  // host by name.  Get handlers begin their reply, add their rows and end it
  // on every path; the rows of policies, containers and locations the user
  // may not manage are left out (the export locations and the rule list
  // check no right).  Rights are asked for the request's user on the local
  // Domion (2).
  // 1114: the summary page of word 1, the actions, then the history of the
  // configured window up to now.  True.
  bool onMsgGetMovementActions(MessageInfo* info);
  // Adds one row of 17 elements per action of a policy the user may
  // manage.  True.
  bool lookupMovementActions(unsigned long);
  // Adds one row of 13 elements per run of history rows of one action
  // (procedure input FIRSTINPUT, window up to REFERENCETIME).  True.
  bool lookupMovementHistory(unsigned long, unsigned long firstInput, unsigned long referenceTime);
  // The history request (elements 4106, 4201, 4202 set its values; each
  // 2052 sends one whole 1118 reply).  The result of the last history
  // lookup; false when none ran.
  bool onMsgGetMovementHistory(MessageInfo* info);
  // 1119 for action word 2 and history word 3 (signed; negative as 0).
  bool onMsgGetActionDetails(MessageInfo* info);
  // Adds the media rows of action ACTIONID, or of history entry HISTORYID
  // (taken as signed 32-bit, negative as 0), texts of export errors in
  // LOCALE; one 2052 of 0 when there is none.  False, adding nothing, when
  // the user may not manage the policy of the entry or action.
  bool lookupActionDetails(unsigned long, unsigned long actionId, unsigned long historyId, unsigned long locale);
  // The LibraryTypeId of library LIBRARYID; 0 when it has no row.
  static int getLibType(unsigned long libraryId);
  // Look-ups by id (no transaction).  POLICYID (and ACTIONID, BARCODE) are
  // reset first and stay so when nothing is found (false, one debug line).
  // The policy of action ACTIONID (HMAction).
  bool getHMPolicyForAction(int actionId, int& policyId);
  // The policy of the first history row of action ACTIONID (HMHistory).
  bool getHMHistoryByActionId(int actionId, int& policyId);
  // The action, policy and barcode of history row HISTORYID (HMHistory).
  bool getHMHistoryByHistoryId(int historyId, int& actionId, int& policyId, std::string& barcode);
  // 1115: the summary page, one row of four elements per policy the user
  // may manage (no row end), then one 2052 of 1.  True.
  bool onMsgGetMovementPolicyList(MessageInfo* info);
  bool lookupMovementPolicyList(unsigned long);
  // 1116 of policy word 2: its rule's elements then nine policy elements per
  // row, then one 2052 of 1; an empty reply and false when the user may not
  // manage the policy.
  bool onMsgGetPolicyDetails(MessageInfo* info);
  bool lookupPolicyDetails(long long sequenceNumber, unsigned long, unsigned long policyId);
  // 1120: every rule, then one 2052 of 1.  True.
  bool onMsgGetTmRules(MessageInfo* info);
  bool lookupTmRules(unsigned long);
  // 1121: the rules of manageable policies, libraries, shelf libraries,
  // export locations and containers of the policy editor, then one 2052 of
  // 1.  True.
  bool onMsgGetTmComprehensiveDropDownLists(MessageInfo* info);
  bool lookupTmComprehensiveDropDownLists(unsigned long, MessageInfo* info, unsigned long);
  // 1122 of rule word 2: its source locations and rule record, then its
  // policies and one 2052 of 1 (WITHASSOCIATIONS).  True.
  bool onMsgGetTmRuleDetails(MessageInfo* info);
  bool lookupTmRuleDetails(unsigned long, unsigned long ruleId, bool withAssociations);
  // 1125: the media that the rule of policy word 2 selects (words 1 and 3
  // passed to the procedure), nine elements each.  True.
  bool onMsgGetTmMediaForPolicyRule(MessageInfo* info);
  bool lookupTmMediaForPolicyRule(unsigned long word1, unsigned long policyId, unsigned long word3);
  // Appends to MEDIA one record per medium (sides merged).  True.
  bool getMediaListForPolicyRule(unsigned long word1, unsigned long policyId, unsigned long word3,
                                 std::vector<MediaInfoForGUI>& media);
  // 1127: the storage policy copies of policy word 2, one 144-byte record
  // each, then one 2052 of 0.  True.
  bool onMsgGetTmPolicyToCopyAssociations(MessageInfo* info);
  bool lookupTmPolicyToCopyAssociations(unsigned long, unsigned long policyId, unsigned long userId);
  // 1117: the named export locations, then one 2052 of 1.  True.
  bool onMSgGetExportLocations(MessageInfo* info);
  bool lookupExportLocations(unsigned long);
  // 1129: the summary page of word 1, then the containers with details.
  bool onMsgGetContainersList(MessageInfo* info);
  // Adds 8107 (and with WITHDETAILS seven more elements) and a 2052 of 0
  // per container the user may manage; HIDEAUTOMATIC leaves out
  // automatically created containers.  True.
  bool lookupContainersList(unsigned long, bool withDetails, bool hideAutomatic);
  // 1130: the media of container word 2, else of location word 3, when the
  // user may manage it; an empty reply otherwise.  True.
  bool onMsgGetMediaForContainer(MessageInfo* info);
  bool lookupMediaForContainer(unsigned long, unsigned long containerId, unsigned long locationId);
  // 8114: the customer identifiers, for a user who may see everything.
  bool onMsgGetHaulMarkCustomerID(MessageInfo* info);
  // The action and history commands: elements gather actions, history
  // rows, media and a container; each operation element commands them
  // through the media movement engine, each unit after the right to manage
  // its policy, each audited.  Exactly one operation reply; returns what
  // sending it returned.
  bool onMsgTmActionControl(MessageInfo* info);
  bool onMsgTmHistoryControl(MessageInfo* info);

  // movement/EvMediaMgr_MediaMovementXML.cpp (and _create.cpp, _update.cpp,
  // _delete.cpp, _details.cpp, _export.cpp): media movement policies and
  // export locations in XML (through the dispatcher; each replaces TEXT
  // with its answer, an Api::GenericResp or the list or details with one),
  // and the export of media through media movement, called by the host by
  // name.  A header naming another user than the one under way is refused
  // (code 1).
  // Creates the policy the request carries: its new export locations, its
  // rule, the policy and, with a schedule task, the task.  Returns 0.
  long onMsgHMPolicyControl(MessageInfo* info, std::string& text);
  // The export locations of media movement (Api::GetLocationsResp).
  // Returns 1.
  long onMsgGetLocations(MessageInfo* info, std::string& text);
  // Changes the policy the request carries through the update procedure,
  // after creating the export locations it names by name only.  Returns 0.
  long onMsgUpdateHMPolicyXML(MessageInfo* info, std::string& text);
  // Deletes the policy (killing its running movement jobs first when the
  // request asks).  Returns 0.
  long onMsgDeleteHMPolicy(MessageInfo* info, std::string& text);
  // The details of one policy (Api::GetHaulMarkPolicyResp).  Returns 0.
  long getHMPolicyDetailsXML(MessageInfo* info, std::string& text);
  // Fills the rule part (field 3) of *POLICY from the criteria rows of rule
  // RULEID (MMS2GetTMRuleToSchema); a failed read is logged and leaves the
  // part as far as it was filled.  The first argument is not read.  True.
  bool setTmRuleDetails(unsigned long, unsigned long ruleId, Api::HaulMarkPolicy*& policy);
  // The export of the media of the request through media movement: at each
  // operation element (5) the named locations and container are created
  // and a media movement task is added.  One operation reply; returns what
  // sending it returned.
  bool onMsgPerformExportViaHaulMark(MessageInfo* info);

  // datapaths/EvMediaMgr_DataInterfacePairs.cpp (and _binary.cpp, _lists.cpp,
  // _change.cpp, _interfaces.cpp, _configuration.cpp, _audit.cpp): data
  // interface pairs (pipelines) between clients or client groups, host and
  // media agent interfaces, the pipeline configuration of applications and
  // the firewall configuration push.  Changed pairs are audited by a worker
  // thread once the change is committed.
  // The pipelines between two ends with their default interfaces (reply
  // 8335; parameter words: opaque word, source and destination client,
  // source and destination group).  Returns 1 (0 after refusing a client id
  // that does not fit an id).
  int onMsgGetPipelinePairs(MessageInfo* info);
  // Replaces the pipelines of the listed pairs in one transaction (each
  // 2052 applies the pairs so far); the plain reply.  Returns 0 when the
  // transaction cannot be started, else 1.
  int onMsgSetPipeline(MessageInfo* info);
  // The addresses of a client (reply 8332; word 2 the client).  Returns 1
  // (0 after refusing a client id that does not fit an id).
  int onMsgGetHostInterfaces(MessageInfo* info);
  // The same in XML (0x0dba1686), with the client right asked; the answer
  // (GetHostInterfacesResp) replaces TEXT.  Returns 1.
  int onXMLMsgGetHostInterfaces(std::string& text);
  // The addresses of a media agent (reply 8021: 2051, then 2371 per
  // address; word 2 the media agent's client).  Returns 1 (0 as above).
  int onMsgGetMediaAgentInterfaces(MessageInfo* info);
  // The addresses of a client and of the media agent of a copy for one of
  // its applications (reply 1065; words: domain, client, type, instance,
  // backup set, subclient, storage policy, copy).  0 when the application
  // is not found, else 1.
  int onMsgGetClientMediaAgentInterfaces(MessageInfo* info);
  // The pipeline configuration of an application on a copy (reply 1064;
  // words 1 to 6 the application, 7 the copy).  0 when the application,
  // its id or a storage policy is not found, else 1.
  int onMsgGetPipelineConfiguration(MessageInfo* info);
  // Creates the pipeline configuration of an application at each 2052 (the
  // plain reply each time).  0 after a refusal, else 1.
  int onMsgSetPipelineConfiguration(MessageInfo* info);
  // Pushes the firewall configuration to client CLIENTID: 1 when pushed or
  // skipped (release up to 13, dummy or NAS client), 0 when the release
  // cannot be read or the push fails.  Sends no reply.
  int pushFwConfig(int clientId);
  // The XML pair lists (0x0d000672: of a client; 0x0dfec43c: between two
  // ends) and changes (0x0da55482); the answer replaces TEXT.  The lists
  // return true when they answered the list; the change returns false only
  // for a text that does not read.
  bool onMsgGetArchPipeLineListForClient(MessageInfo* info, std::string& text);
  bool onMsgGetArchPipeLineListForPair(MessageInfo* info, std::string& text);
  bool onMsgSetArchPipeLineListForClients(MessageInfo* info, std::string& text);

  // server/EvMediaMgr_Browse.cpp: the multi-part browse, one at a time in the
  // process, all four called by the host by name.
  // The browse request (request type 0x01000bcf) hands a binary browse
  // request to the job manager (EvJobMgr) and waits, up to 60 sleeps of one
  // second (ZUSLEEP_InTeRnAl) each after a check, while the host delivers
  // the job manager's result messages to the result handlers on other
  // threads; then TEXT becomes the results document as it stands ("" when
  // nothing came).  While another browse is pending TEXT is left unchanged.
  // A request without a sequence number, with a field that is not a decimal
  // number or a field-3 text the request cannot carry, or one that the job
  // manager does not take, is answered with a KVGui::GenericResp error.
  void onMsgBrowseReq(MessageInfo* info, std::string& text);
  // Result handlers: each takes a message of the pending browse (its
  // sequence number) and returns true; false, changing nothing, for any
  // other message or when none is pending.  Begin starts the document; data
  // appends, of each element 22002, the part after its first '>' (cut so
  // that the closing tag and the NUL always fit the 262,144-byte document);
  // end closes it (once per begin) and marks it complete.
  bool handleCDRBeginMsg(MessageInfo* info);
  bool handleCDRDataMsg(MessageInfo* info);
  bool handleCDREndMsg(MessageInfo* info);

  // server/EvMediaMgr_ConfigLists.cpp: the configuration categories and the
  // values of named media manager parameters, two XML requests.
  // 0x0d000899: TEXT (the request is not read) becomes an
  // EVGui::MMConfigCatagoryResp listing every category but id 0 by
  // ascending id, categories 1 and 2 with their catalogue texts; TEXT is
  // left empty when the categories cannot be read.
  void onMsgGetMMConfigSubSystemList(MessageInfo* info, std::string& text);
  // 0x0a67c3a2: TEXT, a MediaManager::MMConfigsParamReq, becomes a
  // MediaManager::MMConfigsParamResp: the value of each named parameter
  // that exists, in request order, or after the first failed read only its
  // error part with that read's result.  A request that does not parse is
  // left as it is.
  void onMsgGetMMConfigsParamList(std::string& text);

  // server/EvMediaMgr_DomainMigration.cpp: handing media agents and clients to the
  // remote central server of another domain, called by the host by name
  // (all but the remote message).  A remote central server named by a
  // request ("host" or "host*client") is refused, with a log line and the
  // handler's failure result, before any call leaves, unless its host part
  // is known (isKnownRemoteCentralServer).  Sharing and keeping a fetched
  // document need the right to manage the storage configuration (the
  // storage guard), asked before anything is sent; an id or type that does
  // not fit 32 bits is refused the same way.
  // TEXT becomes an EVGui::GetDomionListResp of the remote central servers
  // (the request is not read).  A failed read keeps the servers read before
  // it.  Always true.
  bool getCtInfoFromVigilon(MessageInfo* info, std::string& text);
  // Types 2 and 4 of MESSAGE go to pushMediaAgentToRemoteCT, whose result
  // it returns; any other type is logged and answered with nothing (0).
  int onMsgYDMExportHandle(MessageInfo* info, EVGui::GetYDMExportInfo& message, std::string& text);
  // Fetches from the remote central server of MESSAGE's domain its tree
  // (type 3), its question document (type 1, carrying REQUEST; ANSWER is
  // then this server's media types that the questions name) or its client
  // list (type 5) into ANSWER, and keeps the fetched document as domain
  // property 15, 16 or 32 (a failed store is logged only).  0; the read's
  // code with ANSWER emptied when the domain or the answer to the questions
  // cannot be read; -1 with ANSWER emptied when the user may not change the
  // storage configuration, the domain id or type does not fit or the remote
  // side fails, or with ANSWER unchanged for another type.
  int getYDMigrationInfo(EVGui::GetYDMExportInfo message, std::string request, std::string& answer);
  // Shares MESSAGE's client with the remote central server of field 3 (type
  // 2 as a media agent, 4 as a client) and audits it; TEXT becomes a
  // MediaManager::MMMsgToRemoteCTResp with, on a failure, the code and the
  // reason.  0; 2 when refused (the user's right, the client id, the
  // server) or not shared; 3 for another type.
  int pushMediaAgentToRemoteCT(MessageInfo* info, EVGui::GetYDMExportInfo& message, std::string& text);
  // TEXT (an App::CheckHubDomionConnectivityReq) becomes the answer: field 1
  // is 1 when the remote central server of the client answered, 0 when the
  // request or the server was refused, unset when it did not answer.
  // Returns what writing the answer returned (0: written).
  int onMsgCheckHubdomionConnectivity(std::string& text);
  // TEXT (an EVGui::GetYDMRoboDumpDirReq; client 0 is client 2) becomes the
  // client's mangled host name and its export folder "<jobResultDir>/
  // YDMExport/".  False, TEXT unchanged, when the request does not read or
  // the client is unknown.
  bool GetYDMRoboDumpinfo(MessageInfo* info, std::string& text);
  // Sends REQUEST to the media manager service of SERVER (time-out 180 on
  // each step) and copies its MediaManager::MMMsgToRemoteCTResp into
  // RESPONSE: 0.  1 when refused, a step fails or another message comes
  // back (the session is then disconnected), each logged.
  int sendXMLStringMMMsgToRemoteCT(MediaManager::MMMsgToRemoteCTReq& request,
                                   MediaManager::MMMsgToRemoteCTResp& response, std::string& server);
  // True when the host part of SERVERNAME is the interface name of a remote
  // central server of YDM_GRCGetRemoteCentorList (compared without regard
  // to case); false, with one error line under TAG, for any other name or
  // when the list cannot be read.
  static bool isKnownRemoteCentralServer(const std::string& serverName, const char* tag);

  // server/EvMediaMgr_MMParameters.cpp (and _set.cpp): the media manager
  // parameters, both requests called by the host by name.
  // The get request (a lookup request; its first parameter word selects a
  // type for the threshold procedures, 0 every type) answers one reply of
  // type 8249: the thresholds of every media, drive and library type, the
  // barcode patterns, the SAN switch proxies (never a password) and the
  // configuration parameters shown to users.  A part that cannot be read
  // is logged and left out.  Always true.
  bool onMsgGetMediaMgrParameters(const MessageInfo* info);
  // The set request applies its elements in body order (thresholds, SAN
  // switch operations, configuration parameters), each change stored by
  // itself and audited, and ends with the plain success reply (true).  Each
  // change needs the right to manage the storage configuration.  On a
  // refusal or failure (a walk cut short: 0x23000707) it has sent the
  // failure reply and returns false; the elements before it stay applied.
  bool onMsgSetMediaMgrParameters(const MessageInfo* info);

  // server/EvMediaMgr_Printers.cpp: the retired printers request.
  // Logs that it is deprecated, sends nothing and returns 0.
  int onMsgGetServerPrinters(const MessageInfo* info);

  // server/EvMediaMgr_RoboExport.cpp: the scheduled export, called by the host by
  // name.  TEXT (an EVGui::ModScheduleIfExsists) becomes an
  // EVGui::ModScheduleResp: field 1 is 1, and the result true, when the
  // operation document was carried out on the remote central server by the
  // login, operation and logout tools; else 0 and false.  A user without
  // the right to manage the storage configuration, an unknown remote
  // central server, or no job results folder of client 2, runs nothing.
  // The document lives in a file of its own (mode 0600) only while the
  // tools run.
  bool onMsgScheduleRoboExport(MessageInfo* info, std::string& text);
  // Runs the three tools of the installation's base folder against the host
  // of SERVER ("host" or "host*client"): login (USER; PASSWORD on its
  // standard input; "-ctn" and the client part when there is one),
  // operation (FILE), logout (run after a failed operation too).  A step
  // fails on a non-zero result, or on a generic response with a non-zero
  // code in its output.  0, or the first failure's code.
  int scheduleExImpJob(std::string& server, std::string& user, std::string& password, std::string& file);
  // Runs COMMAND as a child process (KvProcess) and waits for it, its
  // output in OUTPUT: its exit code, or the system error number when it was
  // refused, could not be started or was not waited for (ETIMEDOUT past its
  // time-out).
  static int RunProcess(const mm::effects::Command& command, std::string& output);
  // The error code of the TMMsg::GenericResp that OUTPUT holds (0: none),
  // its text in ERRORTEXT when not 0; EOVERFLOW when the code does not fit
  // 32 bits; the unserialize error when OUTPUT does not read as one.
  static int checkRespForError(std::string& output, std::string& errorText);

 protected:
  mm::net::ReplyState* replyState() override;

 private:
  // Runs CALL, the call of the handler named HANDLER, and contains whatever
  // it throws, so that no handler ends the host: one error line under TAG
  // naming the handler and what was thrown, the transactions the handler
  // left open on this thread rolled back, the reply it left open on this
  // thread dropped unsent.  Returns false when CALL threw.
  // (EvMediaMgr_containment.cpp)
  template <class Call>
  bool callContained(const char* tag, const char* handler, Call&& call) noexcept {
    const size_t openBefore = openTransactions();
    try {
      call();
      return true;
    } catch (...) {
      containThrow(tag, handler, openBefore);
      return false;
    }
  }
  static size_t openTransactions() noexcept;
  // Drops the reply open on this thread without sending it; returns its
  // reply type, or 0 when none was open.  (EvMediaMgr.cpp)
  unsigned long dropOpenReply() noexcept;
  // REQUIRES: called from inside the catch block of the exception.
  void containThrow(const char* tag, const char* handler, size_t openBefore) noexcept;

  struct ThreadStates;
  std::unique_ptr<ThreadStates> states_;
  // The state of the request this thread serves (null: none).
  mm::net::ReplyState* currentState();
};
