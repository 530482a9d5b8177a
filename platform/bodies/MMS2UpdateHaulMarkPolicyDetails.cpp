// Native body of the procedure MMS2UpdateHaulMarkPolicyDetails: changes one
// media movement policy from the XML text of an Api::UpdateHaulMarkPolicyReq
// (?1).  The policy is the one that field 0 of the request policy's
// TrackingPolicyEntity names; only that policy changes (its rule is first
// copied for it when other policies share it).  Of the policy's fields it
// applies those the request carries and leaves the others as they are:
//   name (entity field 1), unique without regard to case, 1 to 512 bytes;
//   fields 6 and 7, policy flag bits 0x1 and 0x10 (set when not 0);
//   description (field 9);
//   in-transit location (field 4): an export location by id, with flag bit
//     0x2 set; id 0 with no name takes it away and clears the bit;
//   destination (field 5) by kind: 1 or 3 a library (a library of type 8 is
//     a shelf library), 2 an export location; without a kind it is left;
//   rule (field 3): its source libraries (field 1) replace the rule's
//     library and shelf library sources; its criteria (field 4) set the
//     criteria of types 1 (media state part and field 2), 16, 512 and 1024
//     (value criterion part), 256 (field 6) and 4 (field 7).
// Every id the request names is checked before anything is written.  One
// row (o_errorCode, o_errorString): 0 and "The policy was updated.", or a
// refusal with nothing written:
//   1 not a policy update request, or no policy id   2 unknown policy
//   3 empty or too long name   4 name used by another policy
//   5 unknown destination   6 unknown in-transit location
//   7 unknown source library   8 unknown kind of value criterion
// Locations are HMLocation rows (type 1 library, 4 shelf library, 2 export
// location), reused when one with the same type and value exists.
#include <optional>
#include <string>
#include <vector>

#include "platform/bodies/PlatformBodies.h"
#include "platform/log/LogSink.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::db::SqlResult;
using mm::db::SqlValue;

enum Refusal {
  kBadRequest = 1,
  kUnknownPolicy = 2,
  kBadName = 3,
  kNameUsed = 4,
  kUnknownDestination = 5,
  kUnknownInTransit = 6,
  kUnknownSource = 7,
  kBadValueCriterion = 8,
};

constexpr size_t kMaxNameBytes = 512;
// Policy flag bits: fields 6 and 7, and moving through an in-transit location.
constexpr int64_t kFlagEnabled = 0x1;
constexpr int64_t kFlagSwitch10 = 0x10;
constexpr int64_t kFlagInTransit = 0x2;
constexpr int kTypeLibrary = 1;
constexpr int kTypeExportLocation = 2;
constexpr int kTypeShelfLibrary = 4;
constexpr int kShelfLibraryType = 8;

// Criterion types and the bits of a type 1 (media status) value.
constexpr int kCriterionStatus = 1;
constexpr int kCriterionSource = 2;
constexpr int kCriterionType4 = 4;
constexpr int kCriterionType256 = 256;
constexpr int kValueCriterionTypes[] = {16, 1024, 512};  // by kind 1, 2, 3
constexpr int64_t kAllStatuses = 0x20000;
// Media state part fields 2 to 6 and the status bit each stands for.
constexpr int64_t kStatusBitOfField[] = {0, 0, 0x80, 0x100, 0x4, 0x2, 0x1};
constexpr int64_t kStatusBits = kAllStatuses | 0x80 | 0x100 | 0x4 | 0x2 | 0x1;
constexpr int64_t kKindBits = 0x10 | 0x100000 | 0x80000;
constexpr int64_t kKindBitOfValue[] = {0, 0x10, 0x100000, 0x80000};  // criteria field 2: 1, 2, 3
// The flag a new type 4 criterion gets, so that the policy details read its
// value back (they take it only with one of the bits 0x46).
constexpr int64_t kNewType4Flag = 0x2;

int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

struct Location {
  int type = 0;
  int64_t value = 0;
};

struct Source {
  int64_t libraryId;
  int flag;
};

// What the request asks for, checked; the writes follow from it alone.
struct Change {
  int64_t policyId = 0;
  std::optional<std::string> name;
  int64_t flagSet = 0;
  int64_t flagClear = 0;
  std::optional<std::string> description;
  std::optional<Location> inTransit;  // type 0: none
  std::optional<Location> destination;
  bool rule = false;  // sources or criteria to change
  std::optional<std::vector<Source>> sources;
  const VLMessageBase* criteria = nullptr;
  int valueType = 0;  // the value criterion's type, 0 when the request has none
};

class Updater {
 public:
  explicit Updater(mm::db::NativeCall& call) : call_(call) {}

  int run() {
    Api::UpdateHaulMarkPolicyReq request;
    if (request.unserialize(mm::db::asText(call_.inputs.at(0))) != 0)
      return refuse(kBadRequest, "The text is not a policy update request.");
    const VLMessageBase* policy = request.findObject(1);
    const VLMessageBase* entity = policy ? policy->findObject(1) : nullptr;
    if (!entity || !entity->isSet(0)) return refuse(kBadRequest, "The request names no policy.");
    Change change;
    change.policyId = low32(entity->getInt(0));
    const int code = check(*policy, *entity, change);
    if (code != 0 || done_) return code;
    return write(change);
  }

 private:
  // Fills CHANGE from the request; 0, a refusal row (0 too) or an error code.
  int check(const VLMessageBase& policy, const VLMessageBase& entity, Change& change) {
    std::optional<bool> found;
    if (!exists("SELECT 1 FROM HMPolicy WHERE PolicyId = ?1", {change.policyId}, found)) return failure_;
    if (!*found) return refuse(kUnknownPolicy, "Policy [" + std::to_string(change.policyId) + "] does not exist.");

    if (const std::string* name = entity.findText(1)) {
      if (name->empty() || name->size() > kMaxNameBytes)
        return refuse(kBadName, "The policy name is empty or longer than 512 characters.");
      if (!exists("SELECT 1 FROM HMPolicy WHERE PolicyName = ?1 AND PolicyId <> ?2", {*name, change.policyId},
                  found))
        return failure_;
      if (*found) return refuse(kNameUsed, "Another policy already has that name.");
      change.name = *name;
    }
    if (policy.isSet(6)) (policy.getInt(6) != 0 ? change.flagSet : change.flagClear) |= kFlagEnabled;
    if (policy.isSet(7)) (policy.getInt(7) != 0 ? change.flagSet : change.flagClear) |= kFlagSwitch10;
    if (const std::string* description = policy.findText(9)) change.description = *description;

    if (const VLMessageBase* inTransit = policy.findObject(4)) {
      const int64_t id = low32(inTransit->getInt(0));
      if (id <= 0 && inTransit->getText(1).empty()) {
        change.inTransit = Location{};
        change.flagClear |= kFlagInTransit;
      } else {
        if (!exists("SELECT 1 FROM MMExportLocation WHERE ExportLocationId = ?1 AND ?1 > 0", {id}, found))
          return failure_;
        if (!*found) return refuse(kUnknownInTransit, "The in-transit location does not exist.");
        change.inTransit = Location{kTypeExportLocation, id};
        change.flagSet |= kFlagInTransit;
      }
    }
    if (const VLMessageBase* destination = policy.findObject(5); destination && destination->isSet(1)) {
      const int code = checkDestination(*destination, change);
      if (code != 0 || done_) return code;
    }
    if (const VLMessageBase* rule = policy.findObject(3)) {
      const int code = checkRule(*rule, change);
      if (code != 0 || done_) return code;
      change.rule = change.sources || change.criteria;
    }
    return 0;
  }

  int checkDestination(const VLMessageBase& destination, Change& change) {
    const int64_t kind = destination.getInt(1);
    const int entityField = kind == 1 ? 2 : kind == 2 ? 3 : kind == 3 ? 4 : 0;
    const VLMessageBase* target = entityField ? destination.findObject(entityField) : nullptr;
    const int64_t id = target ? low32(target->getInt(0)) : 0;
    if (id > 0 && kind == 2) {
      std::optional<bool> found;
      if (!exists("SELECT 1 FROM MMExportLocation WHERE ExportLocationId = ?1", {id}, found)) return failure_;
      if (*found) {
        change.destination = Location{kTypeExportLocation, id};
        return 0;
      }
    } else if (id > 0) {
      std::optional<int> type;
      if (!libraryType(id, type)) return failure_;
      if (type) {
        change.destination = Location{*type == kShelfLibraryType ? kTypeShelfLibrary : kTypeLibrary, id};
        return 0;
      }
    }
    return refuse(kUnknownDestination, "The destination does not exist.");
  }

  int checkRule(const VLMessageBase& rule, Change& change) {
    if (const MessageList* libraries = rule.findList(1)) {
      std::vector<Source> sources;
      for (const VLMessageBase& library : *libraries) {
        const int64_t id = low32(library.getInt(0));
        std::optional<int> type;
        if (id > 0 && !libraryType(id, type)) return failure_;
        if (id <= 0 || !type)
          return refuse(kUnknownSource, "Source library [" + std::to_string(id) + "] does not exist.");
        sources.push_back({id, *type == kShelfLibraryType ? kTypeShelfLibrary : kTypeLibrary});
      }
      change.sources = std::move(sources);
    }
    change.criteria = rule.findObject(4);
    if (change.criteria) {
      if (const VLMessageBase* value = change.criteria->findObject(4)) {
        const int64_t kind = value->getInt(1);
        if (kind < 1 || kind > 3) return refuse(kBadValueCriterion, "The value criterion has an unknown kind.");
        change.valueType = kValueCriterionTypes[kind - 1];
      }
    }
    return 0;
  }

  int write(const Change& change) {
    std::string set = "Flag = (Flag & ~?2) | ?3";
    std::vector<SqlValue> values = {change.policyId, change.flagClear, change.flagSet};
    auto assign = [&set, &values](const char* column, SqlValue value) {
      values.push_back(std::move(value));
      set += std::string(", ") + column + " = ?" + std::to_string(values.size());
    };
    if (change.name) assign("PolicyName", *change.name);
    if (change.description) assign("Descript", *change.description);
    if (change.inTransit) {
      int64_t locationId = 0;
      if (change.inTransit->type != 0 && !locationOf(*change.inTransit, locationId)) return failure_;
      assign("InTransitId", locationId);
    }
    if (change.destination) {
      int64_t locationId = 0;
      if (!locationOf(*change.destination, locationId)) return failure_;
      assign("DestinationId", locationId);
    }
    if (!run("UPDATE HMPolicy SET " + set + " WHERE PolicyId = ?1", values)) return failure_;
    if (change.rule && !writeRule(change)) return failure_;
    call_.rows.push_back({int64_t{0}, std::string("The policy was updated.")});
    return 0;
  }

  bool writeRule(const Change& change) {
    int64_t ruleId = 0;
    if (!ruleOf(change.policyId, ruleId)) return false;
    if (change.sources) {
      if (!run("DELETE FROM HMRuleToSchema WHERE RuleId = ?1 AND SchemaType = 2 AND Flag & 5", {ruleId}))
        return false;
      for (const Source& source : *change.sources) {
        if (!addCriterion(ruleId, kCriterionSource, source.libraryId, source.flag)) return false;
      }
    }
    if (!change.criteria) return true;
    const VLMessageBase& criteria = *change.criteria;
    const VLMessageBase* state = criteria.findObject(1);
    if (state || criteria.isSet(2)) {
      std::optional<int64_t> current;
      if (!param(ruleId, kCriterionStatus, current)) return false;
      int64_t mask = current.value_or(0);
      if (state) {
        mask &= ~kStatusBits;
        if (state->getInt(1) != 0) mask |= kAllStatuses;
        for (int field = 2; field <= 6; ++field) {
          if (state->getInt(field) != 0) mask |= kStatusBitOfField[field];
        }
      }
      if (criteria.isSet(2)) {
        const int64_t kind = criteria.getInt(2);
        mask = (mask & ~kKindBits) | (kind >= 1 && kind <= 3 ? kKindBitOfValue[kind] : 0);
      }
      if (!setCriterion(ruleId, kCriterionStatus, mask, mask != 0, 0)) return false;
    }
    if (change.valueType != 0) {
      const int64_t value = criteria.findObject(4)->getInt(2);
      for (int type : kValueCriterionTypes) {
        if (!run("DELETE FROM HMRuleToSchema WHERE RuleId = ?1 AND SchemaType = ?2", {ruleId, int64_t{type}}))
          return false;
      }
      if (value != 0 && !addCriterion(ruleId, change.valueType, value, 0)) return false;
    }
    if (criteria.isSet(6) && !setCriterion(ruleId, kCriterionType256, criteria.getInt(6) != 0 ? 1 : 0, true, 0))
      return false;
    if (criteria.isSet(7)) {
      const int64_t value = criteria.getInt(7);
      if (!setCriterion(ruleId, kCriterionType4, value, value != 0, kNewType4Flag)) return false;
    }
    return true;
  }

  // The rule the policy alone uses, made for it when it has none and copied
  // for it when another policy uses it too: what the request changes of
  // the rule then changes no other policy.  Of several rules, the lowest id.
  bool ruleOf(int64_t policyId, int64_t& ruleId) {
    SqlResult r = exec("SELECT pr.RuleId, (SELECT COUNT(*) FROM HMPolicyToRule o WHERE o.RuleId = pr.RuleId) "
                       "FROM HMPolicyToRule pr WHERE pr.PolicyId = ?1 ORDER BY pr.RuleId LIMIT 1",
                       {policyId});
    if (!r.ok()) return false;
    if (r.rows.empty()) {
      if (!insertOne("INSERT INTO HMRule (RuleName) SELECT PolicyName FROM HMPolicy WHERE PolicyId = ?1", {policyId},
                     ruleId))
        return false;
      return run("INSERT INTO HMPolicyToRule (PolicyId, RuleId) VALUES (?1, ?2)", {policyId, ruleId});
    }
    const int64_t shared = mm::db::asInt(r.rows[0][0]);
    if (mm::db::asInt(r.rows[0][1]) <= 1) {
      ruleId = shared;
      return true;
    }
    if (!insertOne("INSERT INTO HMRule (RuleName, Flag) SELECT RuleName, Flag FROM HMRule WHERE RuleId = ?1",
                   {shared}, ruleId))
      return false;
    return run("INSERT INTO HMRuleToSchema (RuleId, SchemaId, SchemaType, Param, Flag) "
               "SELECT ?2, SchemaId, SchemaType, Param, Flag FROM HMRuleToSchema WHERE RuleId = ?1 ORDER BY EntryId",
               {shared, ruleId}) &&
           run("UPDATE HMPolicyToRule SET RuleId = ?3 WHERE PolicyId = ?1 AND RuleId = ?2", {policyId, shared, ruleId});
  }

  // The value of the rule's first criterion of TYPE, none when it has none.
  bool param(int64_t ruleId, int type, std::optional<int64_t>& value) {
    SqlResult r = exec("SELECT Param FROM HMRuleToSchema WHERE RuleId = ?1 AND SchemaType = ?2 ORDER BY EntryId",
                       {ruleId, int64_t{type}});
    if (!r.ok()) return false;
    if (!r.rows.empty()) value = mm::db::asInt(r.rows[0][0]);
    return true;
  }

  // Gives the rule's criterion of TYPE the value VALUE (keeping its flag),
  // added with NEWFLAG when it has none; with KEEP false the criterion goes.
  bool setCriterion(int64_t ruleId, int type, int64_t value, bool keep, int64_t newFlag) {
    if (!keep) return run("DELETE FROM HMRuleToSchema WHERE RuleId = ?1 AND SchemaType = ?2", {ruleId, int64_t{type}});
    SqlResult r = exec("UPDATE HMRuleToSchema SET Param = ?3 WHERE RuleId = ?1 AND SchemaType = ?2",
                       {ruleId, int64_t{type}, value});
    if (!r.ok()) return false;
    return r.code == 0 || addCriterion(ruleId, type, value, newFlag);
  }

  bool addCriterion(int64_t ruleId, int type, int64_t value, int64_t flag) {
    return run("INSERT INTO HMRuleToSchema (RuleId, SchemaId, SchemaType, Param, Flag) "
               "VALUES (?1, COALESCE((SELECT MIN(SchemaId) FROM HMRuleSchema WHERE Type = ?2), 0), ?2, ?3, ?4)",
               {ruleId, int64_t{type}, value, flag});
  }

  // The HMLocation row of LOCATION, added when there is none.
  bool locationOf(const Location& location, int64_t& locationId) {
    SqlResult r = exec("SELECT MIN(LocationId) FROM HMLocation WHERE Type = ?1 AND Value = ?2",
                       {int64_t{location.type}, location.value});
    if (!r.ok()) return false;
    if (!mm::db::isNull(r.rows[0][0])) {
      locationId = mm::db::asInt(r.rows[0][0]);
      return true;
    }
    return insertOne("INSERT INTO HMLocation (Type, Value) VALUES (?1, ?2)", {int64_t{location.type}, location.value},
                     locationId);
  }

  // The type of library ID, none when it does not exist.
  bool libraryType(int64_t id, std::optional<int>& type) {
    SqlResult r = exec("SELECT LibraryTypeId FROM MMLibrary WHERE LibraryId = ?1", {id});
    if (!r.ok()) return false;
    if (!r.rows.empty()) type = static_cast<int>(mm::db::asInt(r.rows[0][0]));
    return true;
  }

  bool exists(const char* sql, const std::vector<SqlValue>& params, std::optional<bool>& found) {
    SqlResult r = exec(sql, params);
    if (!r.ok()) return false;
    found = !r.rows.empty();
    return true;
  }

  bool run(const std::string& sql, const std::vector<SqlValue>& params) { return exec(sql, params).ok(); }

  // Runs one statement; a failure is kept as the body's result.
  SqlResult exec(const std::string& sql, const std::vector<SqlValue>& params) {
    SqlResult r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
    if (!r.ok()) {
      failure_ = r.code;
      call_.error = r.error;
    }
    return r;
  }

  // Runs an INSERT that must add one row; ID is the new row's id.
  bool insertOne(const std::string& sql, const std::vector<SqlValue>& params, int64_t& id) {
    SqlResult r = exec(sql, params);
    if (!r.ok()) return false;
    if (r.code != 0) {
      failure_ = mm::db::kErrNoRowChanged;
      // The statement goes to the log; the error may reach a requester.
      mm::log::write(mm::log::Level::Error, "MMS2UpdateHaulMarkPolicyDetails", "no row was added by: " + sql);
      call_.error = "no row was added";
      return false;
    }
    id = r.lastInsertId;
    return true;
  }

  int refuse(int code, const std::string& text) {
    call_.rows.push_back({int64_t{code}, text});
    done_ = true;
    return 0;
  }

  mm::db::NativeCall& call_;
  int failure_ = 0;
  bool done_ = false;
};

}  // namespace

MM_NATIVE_BODY(MMS2UpdateHaulMarkPolicyDetails) { return Updater(call).run(); }
