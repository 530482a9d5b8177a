// The two element requests that change drive pools and master drive pools:
// name, enabled state, the maximum of drives to switch (of switches for a
// host) and description, and from the master drive pool request also the
// enabled state of its drive pools.  The values of the elements are kept
// until the operation element (4001) uses them; only operation 15 (modify)
// changes anything.  The request's changes, with their audit records, are
// the frame's request transaction (they make no outside call), committed
// when the request is answered as a success: a failure or refusal leaves
// none of them.  A row that names what the audit record shows (library,
// pool, master pool) and cannot be read fails the request: the record must
// not misname the change.  An id
// element (domain, library, drive pool, master drive pool) is read whole:
// one whose number does not fit a 32-bit id is answered as a failure
// (0x23000730), never cut to its first word.
//
// A new name holding a control character is refused before anything
// changes (RequestNames.h).
//
// Right: administer the library of element 4108 (canAdminLibraryMA, no
// alert), asked through LibraryAccessScope; the pool changed (element 8261
// or 8259) must belong to a library that check covers, else the request is
// refused before any change.  The master drive pool request asks once per
// request, before its first change of any kind.
//
// Audit: one record per request, written at the end when it holds a change
// (more than its two leading parameters); a drive pool state change of the
// master drive pool request writes a record of its own at once.
#include <optional>
#include <string>

#include "Db/Tbl/MMDrivePool.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/mm/KVMMDBDrivePool.h"
#include "platform/mm/KVMMDBMasterPoolInfo.h"
#include "platform/mm/KVMMMasterDrivePool.h"
#include "platform/mm/KVMMdrivePoolInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDrivePoolDB.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMMasterPoolDB.h"
#include "platform/msg/MessageNames.h"

namespace {

const char kPoolTag[] = "EvMediaMgr::onMsgDrivePoolControl";
const char kMasterTag[] = "EvMediaMgr::onMsgMasterDrivePoolControl";

enum Element : unsigned int {
  kOperation = 4001,
  kDomain = 4106,
  kLibrary = 4108,
  kRowEnd = 2052,
  kDrivePoolElement = 8061,
  kUnusedText = 8118,
  kMasterDescription = 8155,
  kPoolDescription = 8156,
  kPoolEnabled = 8229,
  kMasterPoolElement = 8235,
  kMaxSwitchForHost = 8239,
  kMaxDrivesToSwitch = 8246,
  kMasterName = 8258,
  kMasterPoolId = 8259,
  kPoolName = 8260,
  kDrivePoolId = 8261,
  kMasterEnabled = 8296,
};

// The elements of both requests whose data is an id alone.
constexpr unsigned int kIdElements[] = {kDomain, kLibrary, kMasterPoolId, kDrivePoolId};
// The elements whose data is one 32-bit value alone (a maximum).  The
// enabled states (8229, 8296) are an int, then a text that is not used: the
// first word is the state, whatever follows it.
constexpr unsigned int kValueElements[] = {kMaxSwitchForHost, kMaxDrivesToSwitch};

constexpr unsigned long kModify = 15;
constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;

constexpr unsigned long kMsgUnknownElement = 0x42000009;    // element type, its name
constexpr unsigned long kMsgUnknownOperation = 0x4200000a;  // the code
constexpr int kErrPoolNameTaken = 345;

constexpr int kAuditDrivePoolChange = 0x540001D5;
constexpr int kAuditMasterPoolChange = 0x540001D4;
constexpr int kParamLibraryName = 0x550000BF;
constexpr int kParamMasterPoolName = 0x5500051A;
constexpr int kParamPoolName = 0x5500051D;
constexpr int kParamPoolEnabled = 0x5500051E;
constexpr int kParamPoolDisabled = 0x5500051F;
constexpr int kParamPoolMaxUnlimited = 0x55000517;
constexpr int kParamPoolMaxFromUnlimited = 0x55000518;
constexpr int kParamPoolMaxChanged = 0x55000519;
constexpr int kParamPoolRenamed = 0x5500052E;
constexpr int kParamMasterEnabled = 0x5500051B;
constexpr int kParamMasterDisabled = 0x5500051C;
constexpr int kParamMasterMaxUnlimited = 0x55000514;
constexpr int kParamMasterMaxFromUnlimited = 0x55000515;
constexpr int kParamMasterMaxChanged = 0x55000516;

constexpr int kEntityLibrary = 9;
constexpr auto kLibraryEntity = static_cast<KvEntities::EntityType>(kEntityLibrary);
constexpr size_t kErrorTextSize = 1024;

// The duplicate-name search of a drive pool rename: another pool of the same
// media agent in the same library with the new name (bound; compared
// without regard to case).  The pool itself is left out, so that its own
// name, or a case change of it, is no duplicate.
const char kSameNameWhere[] =
    "clientID  = %d AND MasterPoolId in (select MP.MasterPoolID from MMMasterPool MP, MMMasterPool  MPL where "
    "MP.LibraryID = MPL.LibraryID  AND MPL.MasterPoolId = %d ) AND DrivePoolName = '%s' COLLATE NOCASE"
    " AND DrivePoolId <> %d";

// A value of an element and whether the request gave it.
template <class T>
struct Given {
  T value{};
  bool given = false;
  void set(const T& v) {
    value = v;
    given = true;
  }
};

// What both requests share: the walk, the rights, the failure texts, the
// values of the modify operation and the one operation reply.
class PoolRequest {
 public:
  PoolRequest(EvMediaMgr& mgr, MessageInfo* info, const char* tag, int auditOperation)
      : mgr_(mgr),
        info_(info),
        responder_(mgr, tag),
        audit_(kLibraryEntity, 0, auditOperation, responder_.identity().user) {}
  virtual ~PoolRequest() = default;

  bool run() {
    mm::request::ElementWalk walk(*info_);
    while (walk.next()) {
      const mm::request::ElementView e = walk.element();
      // An id is read whole, never cut to its first word.
      if (mm::request::idDoesNotFit(kIdElements, walk.type(), e)) {
        answer(kFailed, responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
        return result_;
      }
      // A value is taken whole or refused, never as its low half.
      if (mm::request::valueDoesNotFit(kValueElements, walk.type(), e)) {
        answer(kFailed, responder_.loggedText(mm::request::kMsgValueOfElementDoesNotFit, e.valueNamed(),
                                              static_cast<unsigned long>(walk.type())));
        return result_;
      }
      switch (walk.type()) {
        case kDomain: domainId_ = e.word(0); break;
        case kLibrary: libraryId_ = e.word(0); break;
        case kOperation:
          operationCode_ = static_cast<unsigned int>(e.word(0));
          operation(operationCode_);
          break;
        default:
          if (!element(walk.type(), e))
            log().debug("%s", logText(kMsgUnknownElement, static_cast<unsigned long>(walk.type()),
                                      getMessageName(static_cast<int>(walk.type())))
                                  .c_str());
          break;
      }
      if (answered_) return result_;
    }
    if (walk.cutShort()) {
      log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
      answer(kFailed, responder_.text(mm::request::kMsgWalkCutShort));
      return result_;
    }
    if (audit_.params() > 2) audit_.write();
    answer(kSucceeded, "");
    return result_;
  }

 protected:
  // Takes an element of the request's own; false for one it does not know.
  // It may answer the request (answer()), which ends the walk.
  virtual bool element(unsigned int type, const mm::request::ElementView& e) = 0;
  // Runs operation CODE; an answer ends the walk.
  virtual void operation(unsigned long code) = 0;

  const mm::request::Identity& who() const { return responder_.identity(); }
  EvDebug& log() { return responder_.log(); }
  template <class... A>
  static std::string logText(unsigned long id, const A&... args) {
    return mm::request::locText(id, 0, args...);
  }

  void answer(unsigned long status, const std::string& text) {
    result_ = responder_.answerOperation(operationCode_, status, text);
    answered_ = true;
  }
  // The rights check on the request's library; true when answered (refused).
  bool refusedLibrary() {
    if (const mm::request::Refusal refused = scope_.admit(mgr_, who(), domainId_, libraryId_)) {
      log().error("%s", refused.text().c_str());
      answer(kFailed, refused.text());
      return true;
    }
    return false;
  }
  // The pool KIND/ID outside the libraries the check covers; true when
  // answered (refused).
  bool refusedPool(LibraryAccessScope::Target kind, int id) {
    if (const mm::request::Refusal refused = scope_.check(kind, id, who())) {
      log().error("%s", refused.text().c_str());
      answer(kFailed, refused.text());
      return true;
    }
    return false;
  }
  // The modify operation on the pool KIND/ID with the values given since
  // the last operation, which it then forgets; a failure answers.
  void modifyPool(LibraryAccessScope::Target kind, int id) {
    if (refusedPool(kind, id)) return;
    if (name_.given) {
      if (const std::optional<std::string> refused = mm::request::nameRefusal(name_.value, who().locale)) {
        log().error("The new name of pool [%d] is refused: %s", id, refused->c_str());
        answer(kFailed, *refused);
        return;
      }
    }
    const std::string failure = modify();
    name_ = {};
    enabled_ = {};
    max_ = {};
    description_ = {};
    if (!failure.empty()) answer(kFailed, failure);
  }
  // Runs the changes given; the failure text to answer, or "".
  virtual std::string modify() = 0;

  // Operations other than modify: status 0 with the text of 0x4200000A.
  void unsupported(unsigned long code) {
    const std::string text = logText(kMsgUnknownOperation, code);
    log().error("%s", text.c_str());
    answer(kFailed, text);
  }
  // The failure text of a platform object / a data-access object: its own
  // text, logged, replaced by the localized text of its error code when
  // there is one.
  std::string failureText(const KVMMbase& object) { return responder_.failureText(object); }
  std::string failureText(const MMS2BaseError& object) { return responder_.failureText(object); }
  // Reads a row through OBJECT's CALL: a row that is not there stays
  // empty; a failed read gives its failure text in FAILURE (false).
  template <class Object, class Call>
  bool readRow(Object& object, Call call, std::string& failure) {
    const int code = call(object);
    if (code == 0 || code == mm::db::kNoData) return true;
    failure = failureText(object);
    return false;
  }
  // The library's alias name into ALIAS (empty when it has no row): false
  // with FAILURE when the row cannot be read.
  bool libraryAlias(std::string& alias, std::string& failure) {
    MMDebug debug(responder_.tag());
    MMLibraryDB libraries(debug);
    MMLibrary_t row{};
    if (!readRow(libraries, [&](MMLibraryDB& db) { return db.getInfo(libraryId_, row); }, failure)) return false;
    alias = row.AliasName;
    return true;
  }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  mm::request::AuditRecord audit_;
  LibraryAccessScope scope_;
  int domainId_ = 0;
  int libraryId_ = 0;
  unsigned long operationCode_ = 0;
  bool result_ = false;
  bool answered_ = false;
  Given<std::string> name_;
  Given<int> enabled_;
  Given<int> max_;
  Given<std::string> description_;
};

class DrivePoolRequest : public PoolRequest {
 public:
  DrivePoolRequest(EvMediaMgr& mgr, MessageInfo* info) : PoolRequest(mgr, info, kPoolTag, kAuditDrivePoolChange) {}

 private:
  bool element(unsigned int type, const mm::request::ElementView& e) override {
    switch (type) {
      case kDrivePoolId: poolId_ = e.word(0); return true;
      case kPoolName: name_.set(std::string(e.text(0))); return true;
      case kPoolEnabled: enabled_.set(e.word(0)); return true;
      case kMaxDrivesToSwitch: max_.set(e.word(0)); return true;
      case kPoolDescription:
        description_.value.append(e.text(0));
        description_.given = true;
        return true;
      case kUnusedText:
      case kDrivePoolElement:
      case kRowEnd: return true;
      default: return false;
    }
  }

  void operation(unsigned long code) override {
    if (refusedLibrary()) return;
    if (code != kModify) return unsupported(code);
    modifyPool(LibraryAccessScope::Target::DrivePool, poolId_);
  }

  // Runs every change given; the text of the last that failed, or "".
  std::string modify() override {
    MMDebug debug(kPoolTag);
    KVMMdrivePoolInfo pool(poolId_, 1);
    audit_.entity(kLibraryEntity, libraryId_);
    MMDrivePoolDB pools(debug);
    MMDrivePool_t row{};
    std::string alias;
    std::string failure;
    if (!readRow(pools, [&](MMDrivePoolDB& db) { return db.getInfo(poolId_, row); }, failure) ||
        !libraryAlias(alias, failure))
      return failure;
    audit_.param(kParamLibraryName, alias).param(kParamPoolName, std::string(row.DrivePoolName));
    if (enabled_.given) {
      if (pool.markDrivePoolState(enabled_.value != 0) == 0)
        audit_.param(enabled_.value != 0 ? kParamPoolEnabled : kParamPoolDisabled);
      else
        failure = failureText(pool);
    }
    if (max_.given) {
      const int old = row.MaxDrivesToSwitch;
      if (pool.setMaxDrivesToSwitch(max_.value) != 0) {
        failure = failureText(pool);
      } else if (max_.value == -1) {
        audit_.param(kParamPoolMaxUnlimited);
      } else if (old == -1) {
        audit_.param(kParamPoolMaxFromUnlimited, max_.value);
      } else if (old != max_.value) {
        audit_.param(kParamPoolMaxChanged, old, max_.value);
      }
    }
    if (name_.given) {
      if (const std::string taken = nameTaken(row); !taken.empty()) {
        failure = taken;
      } else {
        KVMMDBDrivePool names;
        if (names.setDrivepoolName(poolId_, name_.value.c_str(), nullptr) == 0)
          audit_.param(kParamPoolRenamed, std::string(row.DrivePoolName), name_.value);
        else
          failure = failureText(names);
      }
    }
    if (description_.given) {
      KVMMDBDrivePool descriptions;
      if (descriptions.setDescription(poolId_, description_.value.c_str(), nullptr) != 0)
        failure = failureText(descriptions);
    }
    return failure;
  }

  // The text of error 345 when another pool of ROW's media agent in its
  // library has the new name (or the search fails), else "".
  std::string nameTaken(const MMDrivePool_t& row) {
    MMDrivePool same(nullptr);
    int code = same.setWhere(kSameNameWhere, row.ClientId, row.MasterPoolId, name_.value.c_str(), poolId_);
    if (code == mm::db::kOk) code = getOneRow(&same, false, -1, 0);
    if (code == mm::db::kNoData) return "";
    char text[kErrorTextSize] = "";
    if (code != mm::db::kOk) {
      log().error("The drive pool names could not be searched: %s", same.getErrorStr(code));
    } else {
      log().error("Drive pool name [%s] is taken by drive pool [%d]", name_.value.c_str(),
                  same.getDataPtr()->DrivePoolId);
    }
    mgr_.getLocalizedErrorString(kErrPoolNameTaken, text, sizeof text);
    return text;
  }

  int poolId_ = 0;
};

class MasterPoolRequest : public PoolRequest {
 public:
  MasterPoolRequest(EvMediaMgr& mgr, MessageInfo* info)
      : PoolRequest(mgr, info, kMasterTag, kAuditMasterPoolChange) {}

 private:
  bool element(unsigned int type, const mm::request::ElementView& e) override {
    switch (type) {
      case kMasterPoolId: masterPoolId_ = e.word(0); return true;
      case kMasterName: name_.set(std::string(e.text(0))); return true;
      case kMasterEnabled: enabled_.set(e.word(0)); return true;
      case kMaxSwitchForHost: max_.set(e.word(0)); return true;
      case kMasterDescription:
        description_.value.append(e.text(0));
        description_.given = true;
        return true;
      case kDrivePoolId:
        pendingPool_ = e.word(0);
        poolPending_ = true;
        return true;
      case kPoolEnabled:
        if (poolPending_) poolState(e.word(0) != 0);
        return true;
      case kMasterPoolElement:
      case kRowEnd: return true;
      default: return false;
    }
  }

  // The rights check runs once per request, before the first change of any
  // kind.
  bool refusedOnce() {
    if (rightsPassed_) return false;
    if (refusedLibrary()) return true;
    rightsPassed_ = true;
    return false;
  }


  // Enables or disables the drive pool named last (8261), with its own
  // audit record; a refusal or failure answers the request.
  void poolState(bool enable) {
    const int poolId = pendingPool_;
    poolPending_ = false;
    if (refusedOnce()) return;
    if (refusedPool(LibraryAccessScope::Target::DrivePool, poolId)) return;
    KVMMdrivePoolInfo pool(poolId, 1);
    if (pool.markDrivePoolState(enable) != 0) return answer(kFailed, failureText(pool));
    MMDebug debug(kMasterTag);
    MMMasterPoolDB masters(debug);
    MMMasterPool_t master{};
    MMDrivePoolDB pools(debug);
    MMDrivePool_t row{};
    std::string alias;
    std::string failure;
    if (!readRow(masters, [&](MMMasterPoolDB& db) { return db.getInfo(masterPoolId_, master); }, failure) ||
        !readRow(pools, [&](MMDrivePoolDB& db) { return db.getInfo(poolId, row); }, failure) ||
        !libraryAlias(alias, failure))
      return answer(kFailed, failure);
    mm::request::AuditRecord(kLibraryEntity, libraryId_, kAuditMasterPoolChange, who().user)
        .param(kParamLibraryName, alias)
        .param(kParamMasterPoolName, std::string(master.MasterPoolName))
        .param(kParamPoolName, std::string(row.DrivePoolName))
        .param(enable ? kParamPoolEnabled : kParamPoolDisabled)
        .write();
  }

  void operation(unsigned long code) override {
    if (refusedOnce()) return;
    if (code != kModify) return unsupported(code);
    modifyPool(LibraryAccessScope::Target::MasterDrivePool, masterPoolId_);
  }

  // Runs the changes given in order up to the first that fails; its text,
  // or "".
  std::string modify() override {
    MMDebug debug(kMasterTag);
    KVMMMasterDrivePool pool(masterPoolId_, 1);
    MMMasterPoolDB masters(debug);
    MMMasterPool_t row{};
    std::string alias;
    std::string failure;
    if (!readRow(masters, [&](MMMasterPoolDB& db) { return db.getInfo(masterPoolId_, row); }, failure) ||
        !libraryAlias(alias, failure))
      return failure;
    audit_.entity(kLibraryEntity, libraryId_)
        .param(kParamLibraryName, alias)
        .param(kParamMasterPoolName, std::string(row.MasterPoolName));
    if (enabled_.given) {
      if (pool.setMasterPoolEnableFlag(enabled_.value) != 0) return failureText(pool);
      audit_.param(enabled_.value == 1 ? kParamMasterEnabled : kParamMasterDisabled);
    }
    if (name_.given) {
      KVMMDBMasterPoolInfo names;
      if (names.setMasterpoolName(masterPoolId_, name_.value.c_str(), nullptr) != 0) return failureText(names);
    }
    if (max_.given && max_.value != row.MaxSwitchForHost) {
      if (pool.setMaxSwitchForMasterDrivePool(max_.value) != 0) return failureText(pool);
      if (max_.value == -1)
        audit_.param(kParamMasterMaxUnlimited);
      else if (row.MaxSwitchForHost == -1)
        audit_.param(kParamMasterMaxFromUnlimited, max_.value);
      else
        audit_.param(kParamMasterMaxChanged, row.MaxSwitchForHost, max_.value);
    }
    if (description_.given) {
      KVMMDBMasterPoolInfo descriptions;
      if (descriptions.setDescription(masterPoolId_, description_.value.c_str(), nullptr) != 0) {
        char text[kErrorTextSize];
        descriptions.getLastError(text, sizeof text);
        log().error("%s", text);
        const int errorCode = descriptions.getErrorCode();
        if (errorCode != 0) {
          mgr_.getLocalizedErrorString(errorCode, text, sizeof text);
          return text;
        }
        return "Failed to set the description of master drive pool [" + std::to_string(masterPoolId_) + "]";
      }
    }
    return "";
  }

  int masterPoolId_ = 0;
  int pendingPool_ = 0;
  bool poolPending_ = false;
  bool rightsPassed_ = false;
};

}  // namespace

bool EvMediaMgr::onMsgDrivePoolControl(MessageInfo* info) { return DrivePoolRequest(*this, info).run(); }

bool EvMediaMgr::onMsgMasterDrivePoolControl(MessageInfo* info) { return MasterPoolRequest(*this, info).run(); }
