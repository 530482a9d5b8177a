// What the files of the media movement control area share: element types,
// message ids and audit ids of the control requests, the state of one policy
// control request (walked in EvMediaMgr_MediaMovementControl.cpp, changed by
// operation 3 in _change.cpp), and the free helpers of policies and rules.
//
// Thread-safety: the state belongs to one handler call; the helpers are
// reentrant.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/RequestIdentity.h"
#include "gui_server/frame/RequestRefusal.h"
#include "platform/jobs/ScheduleRecords.h"
#include "platform/movement/MovementRecords.h"

class CTMPolicy;
class EvMediaMgr;
class EvSecurityCheck;
class MMDebug;
struct MessageInfo;

namespace mm::request {
class ElementView;
class ElementWalk;
class Responder;
}  // namespace mm::request

namespace mm::movement {

// Element types of the control requests.
enum Element : unsigned int {
  kRowEnd = 2052,
  kTaskDescription = 2333,
  kTimeZone = 2626,
  kOperation = 4001,
  kScheduleItem = 4060,
  kDomainId = 4106,
  kContainer = 8107,
  kContainerCapacity = 8108,
  kContainerDescription = 8109,
  kContainerFlag = 8110,
  kContainerMediaType = 8111,
  kCustomerId = 8115,
  kPolicy = 8462,
  kSource = 8463,
  kDestination = 8464,
  kRule = 8465,
  kPolicyProperties = 8466,
  kInTransit = 8467,
  kCopyAssociation = 8468,
  kRuleId = 8475,
  kExportLocationDescription = 8476,
  kTargetContainer = 9201,
  kDelayTime = 9203,
  kQuitTime = 9204,
  kContainerTrackingId = 9304,
  kCustomerDescription = 9703,
  kContainerFlagKind = 9734,
  kContainerFlagValue = 9735,
};

// Location flags of location elements.
inline constexpr unsigned int kLocationLibrary = 0x1;
inline constexpr unsigned int kLocationExport = 0x2;

// Failure texts.
inline constexpr unsigned long kMsgMissingElement = 0x23000321;
inline constexpr unsigned long kMsgUnknownOperation = 0x23000318;  // the code
inline constexpr unsigned long kMsgUnexpectedElement = 0x23000332;  // type, name
inline constexpr unsigned long kMsgBadDestination = 0x23000327;
inline constexpr unsigned long kMsgCloneFailed = 0x2300031e;       // the clone's text
inline constexpr unsigned long kMsgCustomerCreate = 0x23000320;    // the identifier
inline constexpr unsigned long kMsgCustomerUpdate = 0x2300031e;    // the identifier
inline constexpr unsigned long kMsgCustomerDelete = 0x2300031f;    // the identifier
inline constexpr unsigned long kMsgRuleCreate = 0x23000325;        // the builder's text
inline constexpr unsigned long kMsgRuleUpdate = 0x23000323;        // the builder's text
inline constexpr unsigned long kMsgScheduleNotSet = 0x23000314;
inline constexpr unsigned long kMsgTaskNotAdded = 0x23000315;
inline constexpr unsigned long kMsgScheduleNotChanged = 0x23000324;
inline constexpr unsigned long kMsgJobQueryFailed = 0x23000484;
inline constexpr unsigned long kMsgJobsRunning = 0x23000474;
inline constexpr unsigned long kMsgPolicyNotRead = 0x23000322;
inline constexpr unsigned long kMsgPolicyDisabled = 0x23000222;    // the policy name
inline constexpr unsigned long kMsgFlagEditFailed = 0x23000b77;    // the container id
inline constexpr unsigned long kMsgCommitFailed = 0x23000709;
inline constexpr unsigned long kMsgDatabaseFailure = 0x230001e3;
// A text longer than the field that holds it: refused, never cut.
inline constexpr unsigned long kMsgTextTooLong = 0x23000737;       // the field's characters

// Entity types of the audit records.
inline constexpr int kEntityPolicy = 21;
inline constexpr int kEntityExportLocation = 53;
inline constexpr int kEntityContainer = 130;

// Audit operations and parameters shared by several requests.
inline constexpr int kAuditLocationAdded = 0x54000099;
inline constexpr int kParamLocationName = 0x55000122;
inline constexpr int kParamDestinationLocation = 0x55000123;
inline constexpr int kParamInTransitLocation = 0x55000124;
inline constexpr int kParamPolicyName = 0x55000125;
inline constexpr int kParamNewName = 0x55000011;

// Operation reply statuses.
inline constexpr unsigned long kFailed = 0;
inline constexpr unsigned long kSucceeded = 1;
inline constexpr unsigned long kJobsRunning = 14;  // an empty text
inline constexpr unsigned long kPolicyNamed = 15;  // the policy element {id, name}

// Text fields: the characters each holds.
inline constexpr size_t kPolicyNameChars = 1024;
inline constexpr size_t kContainerPatternChars = 1024;
inline constexpr size_t kRuleNameChars = 63;
inline constexpr size_t kLocationNameChars = 1023;
inline constexpr size_t kTaskDescriptionChars = 1023;

// POLICY with no destination, in-transit location or rule yet (-1 each),
// as a policy request starts it.
inline void clearPlaces(tPolicyInfo& policy) {
  policy.destExportLocationId = -1;
  policy.destLibraryId = -1;
  policy.inTransitLocationId = -1;
  policy.ruleId = -1;
}

// The state of one policy control request.
struct PolicyRequest {
  PolicyRequest() { clearPlaces(policy); }

  tPolicyInfo policy;
  tmRuleItem rule;
  std::list<tmSourceItem> sources;
  std::vector<int> policyIds;  // one per policy element, in order
  // The copy associations: (storage policy, copy) of the last policy element.
  struct Association {
    int policyId;
    int archGroupId;
    int copyId;
  };
  std::vector<Association> associations;
  std::list<tPolicyToCopy> resolvedCopies;  // kept across the operations
  ScheduleViewSetItem schedule;
  TimeZoneItem timeZone;
  std::string taskDescription;
  int domainId = 0;
  unsigned int operation = 0;
  // The destination and in-transit elements: id, flags, name.
  int destinationId = 0;
  unsigned int destinationFlags = 0;
  std::string destinationName;
  std::string inTransitName;
  bool policySeen = false;
  bool destinationSeen = false;
  bool ruleSeen = false;
  bool scheduleSeen = false;
  bool newDestination = false;
  bool newInTransit = false;
  std::string pendingText;  // the text of an unexpected element
};

// Resolves the storage policy copies of R's policy for the request's user
// WHO (the procedure's rights of the copies honoured for him when
// "nEnforceHaulMarkPermissionCheck" is "true"): R's associations, or the
// default entry {the policy; with DEFAULTEVERYSTORAGEPOLICY storage policy
// -1} when there are none, turned into copy rows appended to
// R.resolvedCopies; the policy's copy list becomes them when there are any.
// Whatever the parameter says, only the copies WHO may see are kept (those
// an association of his names pass associationsRefusal's question): the
// default and an entry of every storage policy link no copy that he could
// not associate by name.  False (logged) when the list cannot be serialized
// (FAILURE empty: the pending text answers), the rows cannot be read or the
// rights on them could not be read (FAILURE the read's text).
bool resolveCopies(PolicyRequest& r, const mm::request::Identity& who, bool defaultEveryStoragePolicy,
                   std::string& failure);

// The kind of a rule's source, the flag of its type 2 criterion (1 a
// library, 4 a shelf library, 2 an export location, 0 none: it takes no
// media), from the source's location flags, as the policy rule builder
// (CONTROLREQUEST false) or the rule control request makes it.
int sourceKind(unsigned int locationFlags, bool controlRequest);

// The rights on what the rule the policy rule builder makes of SOURCES
// takes media from (EvMediaMgr::ruleSourcesRefusal on CHECK: each source
// by the kind the rule stores for it), whatever right on media movement
// policies WHO holds.  The policy create and change and the XML create
// and update ask it of the sources they name.
mm::request::Refusal sourcesRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                    const std::list<tmSourceItem>& sources);

// The rules POLICYID uses (HMPolicyToRule), in id order, in RULEIDS: 100
// (mm::db::kNoData) when read, else the read's error code (logged under
// TAG).
int policyRuleIds(int policyId, std::vector<int>& ruleIds, const char* tag);

// The stored criteria of rule RULEID, appended to CRITERIA: true when read
// (a rule without a row has none), false (logged under TAG) when the read
// failed.
bool storedCriteria(int ruleId, std::list<tRuleToSchema>& criteria, const char* tag);

// The rights on what the rules POLICYID uses take media from, as they are
// stored (EvMediaMgr::ruleSourcesRefusal): asked of a clone, whose new
// policy uses the same rules.  A failed read refuses with the database's
// text.
mm::request::Refusal policyRulesRefusal(EvSecurityCheck& check, const mm::request::Identity& who, int policyId);

// The rights a policy change (operation 3) on R needs beyond its policy's
// when it rewrites a rule (rule and destination elements, no schedule
// item), asked on CHECK before anything changes: the manage right on every
// policy that uses the rule the rule element names, each of which the
// rewrite changes too (media movement policies in general for a rule no
// policy uses), then sourcesRefusal of the new rule's sources, whatever
// right on policies the user holds.  Empty when the change rewrites no
// rule; a failed read of the rule's policies refuses with the database's
// text.
mm::request::Refusal ruleChangeRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                       const PolicyRequest& r);

// Whether operation 3 on R rewrites its policy (rule, places, container and
// copies): a rule and a destination element and no schedule item.
inline bool rewritesPolicy(const PolicyRequest& r) { return !r.scheduleSeen && r.ruleSeen && r.destinationSeen; }

// The rights on what the record POLICY sends media to, as the engine stores
// it (EvMediaMgr::placesRefusal on CHECK): its destination library, else its
// destination export location, its in-transit export location and its
// container, each an id above 0.  The policy create and change and the XML
// create ask it before anything is written; a place the request creates by
// its name is not in the record yet and asks nothing here.
mm::request::Refusal recordPlacesRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                         const tPolicyInfo& policy);

// The same rights on what the stored policy POLICYID sends media to, read
// from its rows (HMPolicy, and the HMLocation rows of its destination and
// in-transit location): asked of a clone, whose new policy sends media
// where the source does.  A failed read refuses with the database's text;
// a policy without a row asks nothing (the clone fails on it).
mm::request::Refusal policyPlacesRefusal(EvSecurityCheck& check, const mm::request::Identity& who, int policyId);

// The storage policy copies R's copy association elements name: each must
// be a copy WHO may see (EvMediaMgr::copyRightRefusal, right 0).  An
// association of every copy (storage policy -1) stands for the copies the
// user may see, as the default does, and asks nothing here: resolveCopies
// keeps those alone.
mm::request::Refusal associationsRefusal(const mm::request::Identity& who, const PolicyRequest& r);

// Operation 3 of the policy control request on R: the schedule alone, or
// the rule, copies and policy with the change audit.  False with FAILURE
// (empty: the pending text) on a failure; the caller takes the failure path.
// A value the change's record shows that cannot be read refuses the
// request's writes (mm::db::failWrites).
bool changePolicy(EvMediaMgr& mgr, mm::request::Responder& responder, PolicyRequest& r, MessageInfo* info,
                  std::string& failure);

// Has the job manager activate the scheduled tasks of DOMAINID for the
// request's user (what it answers is its own).  False (logged) when the
// notice was not sent: it could not be recorded.
bool scheduledTasksActivated(mm::request::Responder& responder, int domainId);

// The stored name of policy POLICYID into NAME, read by ENGINE, for the
// record of a change of the policy (its delete): a record names what is
// stored, never what the request carried.  False when it cannot be read (no
// such policy, a failed read): ENGINE's error code and text say why.
bool storedPolicyName(CTMPolicy& engine, int policyId, std::string& name);

// The source item of a source location element: its first three words
// (bytes it lacks read as zero; a name behind them is not kept).
tmSourceItem sourceOf(const mm::request::ElementView& e);

// The host's call of the schedule view: a reply of the request's type,
// begun, filled by EvMediaMgr::onGetScheduleViewForPolicy and ended; 1 when
// the view was streamed, else 0.
long onGetScheduleViewForPolicyCall(EvMediaMgr& mgr, MessageInfo* info);

// Answers shared by the control requests of the area; each returns what
// sending the operation reply returned.
// Operation CODE is not one of the request's: 0x23000318 with the code,
// logged in the default locale, answered in the request's.
bool answerUnknownOperation(mm::request::Responder& responder, unsigned int code);
// A text of the request longer than the CHARS characters of its field.
bool answerTooLong(mm::request::Responder& responder, unsigned int code, size_t chars);
// The walk stopped at an element that does not fit the request.
bool answerCutShort(mm::request::Responder& responder, unsigned int code, const mm::request::ElementWalk& walk);
// Keeps what the export location, container and customer identifier
// requests did so far, with its records, whatever they do later: a named
// commit point after each operation (and after each container of a delete
// or flag edit).  Nothing when kept; else the commit failed (the work since
// the last commit point is undone), the failure of operation CODE was
// answered (0x23000709) and the result is what sending it returned.
std::optional<bool> keepDone(mm::request::Responder& responder, unsigned int code);

}  // namespace mm::movement

// The PolicyId of the policy named NAME (without regard to case); 0 when
// none or the read fails.
int getPolicyIdByName(const char* name);

// The SchemaId of the criterion type TYPE (HMRuleSchema); 0 when none or
// the read failed.  READ: 0 found, 100 no schema of the type, else the
// read's error code.
int getRuleSchemaIdByType(unsigned long type, int& read);

// Writes the audit record of a changed media status criterion of the rule of
// POLICYID for USERID: one parameter per audited bit that differs between
// OLDMASK and NEWMASK; written also when none differs.
void AuditMediaStatus(int userId, int oldMask, int newMask, int policyId);
